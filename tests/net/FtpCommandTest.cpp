/*
 * Checks two pure text helpers with hand-written tables: ParseFtpCommand splits a command line
 * into an upper-cased verb and up to two operands, and ListingEntries turns a raw server listing
 * into the CRLF-joined entry names. No client or window is involved.
 */
#include <gtest/gtest.h>

#include "net/FtpCommand.h"

namespace molvar {
namespace {

// A lone unquoted operand keeps its spaces ("my folder/"), while two unquoted RENAME operands
// split at the first space, so "my walk.kml" stays whole. Quotes are stripped, the verb is
// upper-cased, and an unterminated quote runs to the end.
TEST(FtpCommandText, NamesQuotedOrNot) {
  const struct {
    const char* text;
    const char *verb, *first, *second;
  } cases[] = {
      {"DIR", "DIR", "", ""},
      {"CD /pub/", "CD", "/pub/", ""},
      {"CD my folder/", "CD", "my folder/", ""},
      {"MKDIR new dir", "MKDIR", "new dir", ""},
      {"PUT \"/home/a b/t.kml\" \"ftptemp.kml\"", "PUT", "/home/a b/t.kml", "ftptemp.kml"},
      {"GET \"x y.kml\" \"/tmp/x y.kml\"", "GET", "x y.kml", "/tmp/x y.kml"},
      {"RENAME ftptemp.kml my walk.kml", "RENAME", "ftptemp.kml", "my walk.kml"},
      {"RENAME \"a.kml\" \"b.kml\"", "RENAME", "a.kml", "b.kml"},
      {"DELETE \"a b.kml\"", "DELETE", "a b.kml", ""},
      {"close", "CLOSE", "", ""},
      {"PUT \"unterminated", "PUT", "unterminated", ""},
  };
  for (const auto& c : cases) {
    const FtpCommand command = ParseFtpCommand(c.text);
    // Streaming the input text names the failing case in the test output.
    EXPECT_EQ(command.verb, c.verb) << c.text;
    EXPECT_EQ(command.first, c.first) << c.text;
    EXPECT_EQ(command.second, c.second) << c.text;
  }
}

// Expected: the "total" line and "." are dropped, ".." becomes "../", and Unix "d" lines and DOS
// <DIR> lines get a trailing slash. A link loses its " -> target", inner double spaces survive, a
// bare LF ends a line, and an unrecognised line passes through whole. There is no separator after
// the last entry.
TEST(FtpListing, UnixAndDosLinesBecomeEntries) {
  const std::string listing =
      "total 12\r\n"
      "drwxr-xr-x   2 ann  users     4096 Dec 07 10:00 .\r\n"
      "drwxr-xr-x   2 ann  users     4096 Dec 07 10:00 ..\r\n"
      "drwxr-xr-x   2 ann  users     4096 Dec 07 10:00 gps\r\n"
      "-rw-r--r--   1 ann  users     2915 Dec 07 10:01 nmea.kml\r\n"
      "-rw-r--r--   1 ann  users       12 Jan 01  2025 my  walk.kml\r\n"
      "lrwxrwxrwx   1 ann  users        8 Dec 07 10:02 latest -> nmea.kml\n"
      "12-07-26  10:00AM       <DIR>          www\r\n"
      "12-07-26  10:01AM                 2915 track.kml\r\n"
      "something else\r\n";
  EXPECT_EQ(ListingEntries(listing),
            "../\r\ngps/\r\nnmea.kml\r\nmy  walk.kml\r\nlatest\r\nwww/\r\ntrack.kml\r\nsomething else");
  EXPECT_EQ(ListingEntries(""), "");
  EXPECT_EQ(ListingEntries("total 0\r\n"), "");
}

}  // namespace
}  // namespace molvar
