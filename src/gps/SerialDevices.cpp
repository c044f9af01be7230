/*
 * Puts serial device paths in menu order and maps 1-based menu numbers to devices. The sort key is
 * a tuple of group, the name without its trailing digits, and those digits as a number. Because
 * the sort is stable, devices whose keys are equal keep their input order.
 */
#include "gps/SerialDevices.h"

#include <algorithm>
#include <tuple>

namespace molvar {
namespace {

int Group(const std::string& path) {
  // Substring matches anywhere in the path, so for example "/dev/ttyUSB0" is in group 0.
  if (path.find("ttyUSB") != std::string::npos || path.find("ttyACM") != std::string::npos) return 0;
  if (path.find("rfcomm") != std::string::npos) return 1;
  return 2;
}

// The name without its trailing number, and the number (-1 when none).
std::tuple<int, std::string, long> SortKey(const std::string& path) {
  std::size_t digits = path.size();
  while (digits > 0 && path[digits - 1] >= '0' && path[digits - 1] <= '9') --digits;
  // Nine digits at most, so the number always fits.
  const bool numbered = digits < path.size() && path.size() - digits <= 9;
  const long number = numbered ? std::stol(path.substr(digits)) : -1;
  // Tuples compare field by field, so "/dev/ttyUSB" with 2 sorts before "/dev/ttyUSB" with 10.
  return {Group(path), numbered ? path.substr(0, digits) : path, number};
}

}  // namespace

std::vector<SerialDevice> SortSerialDevices(std::vector<SerialDevice> devices) {
  std::stable_sort(devices.begin(), devices.end(), [](const SerialDevice& a, const SerialDevice& b) {
    return SortKey(a.path) < SortKey(b.path);
  });
  return devices;
}

std::string ComPortCaption(int number, const std::vector<SerialDevice>& sorted) {
  std::string caption = std::to_string(number) + "  ";
  // Any number outside 1..size, including 0 and negatives, is captioned "(none)".
  if (number < 1 || static_cast<std::size_t>(number) > sorted.size()) return caption + "(none)";
  const SerialDevice& d = sorted[static_cast<std::size_t>(number) - 1];
  caption += d.path;
  if (!d.description.empty()) caption += " - " + d.description;
  return caption;
}

std::string ComPortDevice(int number, const std::vector<SerialDevice>& sorted) {
  if (number < 1 || static_cast<std::size_t>(number) > sorted.size()) return {};
  return sorted[static_cast<std::size_t>(number) - 1].path;
}

}  // namespace molvar
