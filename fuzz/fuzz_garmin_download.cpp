// A Garmin receiver's bytes during a track download: the first byte chooses the test box (hex
// dumps) and the chunk size the bytes arrive in, a chunk during each wait for an answer and the
// rest after. Frames are assembled, un-stuffed and classified, records and track points stored,
// and a finished transfer written to a file.
#include <cstdint>
#include <string>

#include "FuzzProgram.h"
#include "app/GpsHandlers.h"
#include "support/ScriptedSerialPort.h"

using namespace molvar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const uint8_t options = in.Byte();
  const std::size_t chunk = (options >> 1) % 64 + 1;
  fuzz::FuzzProgram p;
  Molvar& m = *p;
  testing::ScriptedSerialPort port;
  m.links.serial = &port;
  m.ProgramMode = kModeGarmin;
  m.TestMode = (options & 1) ? kTestModeOn : kTestModeOff;
  auto deliver = [&](std::size_t n) {
    const std::string_view piece = in.rest.substr(0, n);
    in.rest.remove_prefix(piece.size());
    port.Receive(piece);
  };
  // A wait ends at its first look: the receiver's answer is already in the chunk or never comes.
  p.platform.tickStep = 1u << 30;
  p.platform.whileWaiting = [&] { deliver(chunk); };
  p.platform.dialogAnswers.push_back(p.File("garmin.kml"));
  cmdConnect_Click(m, 0);
  while (!in.rest.empty() && port.IsOpen()) deliver(chunk);
  return 0;
}
