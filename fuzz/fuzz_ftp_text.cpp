// What the FTP server sends back as a listing, and the command texts typed into the FTP window:
// the whole input is read as a LIST reply, then each line as a command.
#include <cstdint>
#include <string>

#include "FuzzProgram.h"
#include "net/FtpCommand.h"

using namespace molvar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  ListingEntries(in.rest);
  while (!in.rest.empty()) ParseFtpCommand(in.Until('\n'));
  return 0;
}
