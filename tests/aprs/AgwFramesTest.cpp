/*
 * Checks the AGW frame code. Requests encode to a 36-byte header followed by their data, and a
 * streaming parser rebuilds frames from bytes fed in any chunk size. The parser drops cut or
 * oversized frames with a note, and an oversized length marks it broken so later bytes are
 * ignored. Decoded frames go to readers for the version, ports and monitor replies, each of which
 * returns nothing for a frame of the wrong kind or shape. The helpers build monitor frames whose
 * text is laid out as head, CR, info, CR and a closing NUL.
 */
#include "aprs/AgwFrames.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "support/TestProgram.h"

namespace molvar {
namespace {

using testing::Bytes;

// Header bytes written out by hand from the AGWPE layout: port, 3 x 0, kind, 0, pid, 0, from[10],
// to[10], data length (u32 LE), user (u32 LE).
const std::string kVersionReplyHeader = Bytes(
    "\x00\x00\x00\x00"
    "R\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x08\x00\x00\x00"
    "\x00\x00\x00\x00");
// 2005 and 127, as Dire Wolf answers.
const std::string kVersionReplyData = Bytes("\xD5\x07\x00\x00\x7F\x00\x00\x00");

std::string MonitorText(std::string_view head, std::string_view info) {
  return std::string(head) + "\r" + std::string(info) + "\r" + std::string(1, '\0');
}

// A 'U' frame, the kind ParseMonitorFrame reads, with fixed from and to calls.
AgwFrame Monitor(uint8_t port, std::string data) {
  AgwFrame f;
  f.port = port;
  f.kind = 'U';
  f.from = "N0CALL-9";
  f.to = "APRS";
  f.data = std::move(data);
  return f;
}

// Every field of a frame, to compare frames whole.
auto Fields(const AgwFrame& f) { return std::tuple(f.port, f.kind, f.pid, f.from, f.to, f.data, f.user); }

TEST(AgwFrames, RequestsEncodeToTheHeaderLayout) {
  struct Case {
    AgwFrame frame;
    std::string bytes;
  };
  // A request with no data is the 36-byte header alone, with the request letter at byte 4.
  const std::vector<Case> cases = {
      {AgwVersionRequest(), Bytes("\0\0\0\0R\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0")},
      {AgwMonitorToggle(), Bytes("\0\0\0\0m\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0")},
      {AgwPortsRequest(), Bytes("\0\0\0\0G\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0")},
      {AgwRegisterRequest("MYCALL"), Bytes("\0\0\0\0X\0\0\0MYCALL\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0")},
      // A call of ten or more characters keeps its field's last byte NUL.
      {AgwRegisterRequest("ABCDEFGHIJKL"), Bytes("\0\0\0\0X\0\0\0ABCDEFGHI\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0")},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeAgwFrame(c.frame), c.bytes) << c.frame.kind;

  AgwFrame data;
  data.port = 1;
  data.kind = 'M';
  data.pid = 0xF0;
  data.data = std::string(300, 'x');
  data.user = 0x01020304;
  const std::string bytes = EncodeAgwFrame(data);
  // 36 header bytes plus 300 data bytes.
  ASSERT_EQ(bytes.size(), 336u);
  EXPECT_EQ(bytes.substr(0, 8), Bytes("\x01\0\0\0M\0\xF0\0"));
  // Bytes 28 to 35 hold length 300 (0x012C) and user 0x01020304, each little-endian.
  EXPECT_EQ(bytes.substr(28, 8), Bytes("\x2C\x01\0\0\x04\x03\x02\x01"));
}

TEST(AgwFrames, ParserJoinsFramesSplitAnywhere) {
  AgwFrame a = Monitor(0, MonitorText(" 1:Fm N0CALL-9 To APRS <UI pid=F0 Len=5 PF=0 >[13:03:53]", "a\rb\0c"));
  AgwFrame b = Monitor(1, "");
  b.kind = 'K';
  b.user = 7;
  const std::string stream = kVersionReplyHeader + kVersionReplyData + EncodeAgwFrame(a) + EncodeAgwFrame(b);
  // Chunks of 35, 36 and 37 cut just inside, exactly at and just past the end of the first header.
  // Chunks of 1 and 7 cut inside every field.
  for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{35}, std::size_t{36}, std::size_t{37}, stream.size()}) {
    AgwFrameParser parser;
    for (std::size_t at = 0; at < stream.size(); at += chunk) parser.Feed(std::string_view(stream).substr(at, chunk));
    const std::vector<AgwFrame> frames = parser.TakeFrames();
    ASSERT_EQ(frames.size(), 3u) << chunk;
    const auto version = ParseVersionReply(frames[0]);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->major, 2005u);
    EXPECT_EQ(version->minor, 127u);
    // The data of the monitored frame keeps its CR and NUL.
    EXPECT_EQ((std::vector{Fields(frames[0]), Fields(frames[1]), Fields(frames[2])}),
              (std::vector{Fields(AgwFrame{0, 'R', 0, "", "", kVersionReplyData, 0}), Fields(a), Fields(b)}));
    // Finish after a whole stream leaves no note, since no frame is half read.
    parser.Finish();
    EXPECT_TRUE(parser.TakeNotes().empty());
  }
}

TEST(AgwFrames, BadStreamsAreDroppedWithANote) {
  struct Case {
    const char* name;
    std::string stream;
    std::size_t frames;
    const char* note;  // empty: none
    bool broken;
  };
  std::string oversized = kVersionReplyHeader;
  // The length starts at byte 28 and is little-endian, so 1 + 1 x 65536 gives 65537.
  oversized[28] = '\x01';
  oversized[30] = '\x01';  // 65537 bytes
  std::string atLimit = kVersionReplyHeader;
  atLimit[28] = '\0';
  // 0 + 1 x 65536 gives 65536, right at the limit.
  atLimit[30] = '\x01';  // exactly 65536: allowed
  const std::vector<Case> cases = {
      {"cut header", kVersionReplyHeader.substr(0, 20), 0, "AGW frame dropped: header cut short (20 of 36 bytes)", false},
      {"cut data", kVersionReplyHeader + "\xD5\x07", 0, "AGW frame dropped: data cut short", false},
      {"oversized", kVersionReplyHeader + kVersionReplyData + oversized + std::string(100, 'z'), 1,
       "AGW frame dropped: data length 65537 is above 65536; the connection is reset", true},
      {"at the limit", atLimit + std::string(65536, 'q'), 1, "", false},
  };
  for (const Case& c : cases) {
    AgwFrameParser parser;
    parser.Feed(c.stream);
    if (c.broken) parser.Feed(kVersionReplyHeader + kVersionReplyData);  // ignored once broken
    parser.Finish();
    EXPECT_EQ(parser.TakeFrames().size(), c.frames) << c.name;
    const std::vector<std::string> notes = parser.TakeNotes();
    if (std::string_view(c.note).empty()) {
      EXPECT_TRUE(notes.empty()) << c.name;
    } else {
      ASSERT_FALSE(notes.empty()) << c.name;
      EXPECT_EQ(notes[0], c.note) << c.name;
    }
    // Only the oversized length breaks the parser; cut frames only leave a note.
    EXPECT_EQ(parser.Broken(), c.broken) << c.name;
  }
}

TEST(AgwFrames, PortsReplyLeavesOutInvalidChannels) {
  AgwFrame g;
  g.kind = 'G';
  // A count, then ';'-separated port names. Entries marked INVALID CHANNEL are left out, and the
  // trailing NUL is ignored.
  g.data = Bytes("1;Port1 first soundcard mono;Port2 INVALID CHANNEL;Port3 INVALID CHANNEL;\0");
  EXPECT_EQ(ParsePortsReply(g), (std::vector<std::string>{"Port1 first soundcard mono"}));
  g.data = "2;Port1 a;Port2 b;";
  EXPECT_EQ(ParsePortsReply(g), (std::vector<std::string>{"Port1 a", "Port2 b"}));
  // Any kind but 'G' gives an empty list.
  g.kind = 'R';
  EXPECT_TRUE(ParsePortsReply(g).empty());
}

TEST(AgwFrames, MonitorFramesSplitIntoTheirParts) {
  struct Case {
    std::string data;
    bool ok;
    std::string source, destination, path, time, info;
  };
  // Only UI frames with a numeric Len= and a CR after the head are read. The info is the first Len
  // bytes after that CR, or all that is there when Len runs past the end, 1e49 included. A missing
  // or non-numeric Len, no CR after the head, missing calls or empty data give nothing.
  const std::vector<Case> cases = {
      {MonitorText(" 1:Fm N0CALL-9 To APRS Via WIDE1-1,WIDE2-1 <UI pid=F0 Len=24 PF=0 >[13:03:53]",
                   "!4903.50N/07201.75W-Test"),
       true, "N0CALL-9", "APRS", "WIDE1-1,WIDE2-1", "13:03:53", "!4903.50N/07201.75W-Test"},
      {MonitorText(" 2:Fm KB1ABC To S32U6T <UI pid=F0 Len=9 F=0 >[01:02:03]", "`(_fn\"Oj/"), true, "KB1ABC", "S32U6T",
       "", "01:02:03", "`(_fn\"Oj/"},
      // CR inside the info: cut by Len=, not at the CR.
      {MonitorText(" 1:Fm A1A To APRS <UI pid=F0 Len=7 >[00:00:01]", ">ab\rcde"), true, "A1A", "APRS", "", "00:00:01",
       ">ab\rcde"},
      // A length beyond the data keeps what is there.
      {" 1:Fm A1A To APRS <UI pid=F0 Len=99 >[00:00:01]\r>abc", true, "A1A", "APRS", "", "00:00:01", ">abc"},
      {" 1:Fm A1A To APRS <UI pid=F0 Len=1e49 >[00:00:01]\r>abc", true, "A1A", "APRS", "", "00:00:01", ">abc"},
      {MonitorText(" 1:Fm A1A To APRS <I R0 S0 pid=F0 Len=3 >[00:00:01]", "abc"), false, "", "", "", "", ""},
      {MonitorText(" 1:Fm A1A To APRS <UI pid=F0 >[00:00:01]", "abc"), false, "", "", "", "", ""},
      {MonitorText(" 1:Fm A1A To APRS <UI pid=F0 Len=x3 >[00:00:01]", "abc"), false, "", "", "", "", ""},
      {" 1:Fm A1A To APRS <UI pid=F0 Len=3 >[00:00:01]", false, "", "", "", "", ""},
      {MonitorText(" 1:Fm To <UI pid=F0 Len=3 >[00:00:01]", "abc"), false, "", "", "", "", ""},
      {"", false, "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    const auto mon = ParseMonitorFrame(Monitor(1, c.data));
    ASSERT_EQ(mon.has_value(), c.ok) << c.data;
    if (!mon) continue;
    EXPECT_EQ(mon->port, 1);
    EXPECT_EQ((std::vector<std::string>{mon->source, mon->destination, mon->path, mon->time, mon->info}),
              (std::vector<std::string>{c.source, c.destination, c.path, c.time, c.info}))
        << c.data;
  }
  // The same text in a frame of kind 'K' is not read as a monitor frame.
  AgwFrame notMonitor = Monitor(0, MonitorText(" 1:Fm A1A To APRS <UI pid=F0 Len=3 >[00:00:01]", "abc"));
  notMonitor.kind = 'K';
  EXPECT_FALSE(ParseMonitorFrame(notMonitor));
}

}  // namespace
}  // namespace molvar
