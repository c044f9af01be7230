// The AGWPE byte stream: the first byte chooses the chunk size the bytes arrive in; the frames that
// come out are read as version, port and monitor replies, and a monitored frame's position goes
// into the station store, as the timer tick does.
#include <cstdint>
#include <string>

#include "FuzzProgram.h"
#include "aprs/AgwFrames.h"
#include "aprs/AgwStations.h"

using namespace molvar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const std::size_t chunk = in.Byte() % 64 + 1;
  fuzz::FuzzProgram p;
  Molvar& m = *p;
  m.ProgramMode = kModeAgw;
  AgwFrameParser parser;
  auto consume = [&] {
    for (const AgwFrame& frame : parser.TakeFrames()) {
      ParseVersionReply(frame);
      ParsePortsReply(frame);
      if (const auto heard = ParseMonitorFrame(frame)) {
        AgwHeardLine(*heard);
        if (const auto position = DecodeHeardPosition(m, *heard)) {
          StoreStationPosition(m.Agw, heard->source, *position, heard->time);
        }
      }
    }
  };
  while (!in.rest.empty()) {
    const std::string_view piece = in.rest.substr(0, chunk);
    in.rest.remove_prefix(piece.size());
    parser.Feed(piece);
    consume();
  }
  parser.Finish();
  consume();
  parser.TakeNotes();
  return 0;
}
