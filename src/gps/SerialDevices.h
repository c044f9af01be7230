#pragma once
// The serial devices behind the "COM port number" menu: item n is the n-th device present, USB
// and ACM receivers first, then Bluetooth rfcomm, then the rest, each group by name with its
// number read as a number (ttyUSB2 before ttyUSB10).
#include <string>
#include <vector>

#include "platform/SerialPort.h"

namespace molvar {

inline constexpr int kComPortItems = 10;

std::vector<SerialDevice> SortSerialDevices(std::vector<SerialDevice> devices);

// "1  /dev/ttyUSB0 - u-blox GNSS receiver", "1  /dev/ttyS0" without a description, "3  (none)".
std::string ComPortCaption(int number, const std::vector<SerialDevice>& sorted);

// The device of menu item `number` (1-based); empty when there is none.
std::string ComPortDevice(int number, const std::vector<SerialDevice>& sorted);

}  // namespace molvar
