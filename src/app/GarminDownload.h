#pragma once
// The Garmin track download over the serial link: the packets sent, the packets received and what
// each does, the end of a download, and the receiver's identity and power-off.
#include <cstdint>
#include <string>
#include <string_view>

#include "gps/GarminPackets.h"

namespace molvar {

struct Molvar;

// A download, an inquiry or a power-off starts: the receive state empty and nothing of an earlier
// download counting (records, segments, the altitude carried from record to record, the layout).
void ResetGarminExchange(Molvar& m);
// Writes a two-byte command packet and, when `timeoutMs` is not 0, restarts TrkTimer with it.
void SendGarminPacket(Molvar& m, uint8_t id, uint16_t word, int timeoutMs);
// Debug mode: the frame's bytes into the test box, while no more than 500 records came.
void HexDumpToTest(Molvar& m, std::string_view tag, std::string_view bytes);
// A complete frame from the assembler.
void GarminPacketReceived(Molvar& m, std::string_view frame);
void ReceiverDownload(Molvar& m, GarminClass packetClass, std::string_view packet);
// End of a download (transfer complete, TrkTimer, Disconnect): the port closes and what came is
// written through the save dialog.
void FinishDownload(Molvar& m);
void GetGarminId(Molvar& m);
void TurnOffGps(Molvar& m);

}  // namespace molvar
