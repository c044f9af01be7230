#pragma once
// What the window's tests share: the hand-written files under tests/golden, the lines of a CR LF
// text, counting in a text, the texts of the boxes shown and the start of the settings error box.
#include <string>
#include <vector>

#include "core/Text.h"
#include "support/KmlTesting.h"
#include "support/TestProgram.h"

namespace molvar::testing {

// The hand-written file tests/golden/<path> with "{FOLDER}" replaced by `folder`.
inline std::string Golden(const std::string& path, const std::string& folder = "") {
  return Replace(ReadFile(std::string(MOLVAR_GOLDEN_DIR) + "/" + path), "{FOLDER}", folder);
}

// The CR LF ended lines of a text, without their ends (an unended last line is dropped), and back.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2) {
    lines.push_back(text.substr(start, p - start));
  }
  return lines;
}
inline std::string CrLfJoined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// The texts of the message boxes shown so far, in order.
inline std::vector<std::string> BoxTexts(const ScriptedPlatform& platform) {
  std::vector<std::string> texts;
  for (const RecordedCall& box : platform.Messages()) texts.push_back(box.text);
  return texts;
}

inline constexpr const char* kIniErrorStart = "Ini file contains errors.\r\nError number: ";

}  // namespace molvar::testing
