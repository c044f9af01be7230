/*
 * Supports the test fixtures with a self-removing temporary folder, track point appending,
 * substring counting, and reading or writing whole files as binary.
 */
#include "support/TestProgram.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "state/TrackPasses.h"

namespace molvar::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "molvar-test-XXXXXX").string();
  // mkdtemp replaces XXXXXX in the buffer itself, so pattern then names the created folder.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload is used so the destructor never throws.
  std::filesystem::remove_all(path_, ignored);
}

void TestProgram::AddPoint(double lat, double lon, std::string_view time, double speed) {
  auto& track = m->Track;
  track.PointCount += 1;
  track.GrowTrackStore(track.PointCount);
  auto& p = track.at(track.PointCount);
  p.Latitude = lat;
  p.Longitude = lon;
  p.DateTime = time;
  p.Speed = speed;
  CalcSpeedDistance(*m, track.PointCount);
}

std::size_t CountOf(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  // Searching again from at + 1 counts overlaps: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // The stream is checked after writing, so a failed open or a failed write both throw.
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace molvar::testing
