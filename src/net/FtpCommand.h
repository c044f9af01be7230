#pragma once
// The command texts of the FTP session and the listing it returns, as plain data: the client
// takes a command apart here, and turns the server's LIST lines into entry names here.
#include <string>
#include <string_view>
#include <vector>

namespace molvar {

struct FtpCommand {
  std::string verb;    // upper case: DIR, CD, PUT, GET, MKDIR, RMDIR, RENAME, DELETE, CLOSE
  std::string first;   // the name, or the first of two
  std::string second;  // the second of two (PUT local remote, GET remote local, RENAME old new)
};

// Names are enclosed in double quotes or end at a blank; the last name of a command is the rest
// of the text, so an unquoted last name may hold blanks.
FtpCommand ParseFtpCommand(std::string_view text);

// The entries of a LIST reply (Unix or DOS style), one per line joined by CR LF: directories end
// in "/", links are named without their target, "." and ".." and the "total" line are left out.
// A line of another style is kept as it is.
std::string ListingEntries(std::string_view listing);

}  // namespace molvar
