#pragma once
// What the writer tests share: their hand-written goldens, searches in written text and lines, a
// peer's output and a file written through the dispatcher.
#include <algorithm>
#include <string>
#include <vector>

#include "core/Text.h"
#include "output/Dispatch.h"
#include "support/Peers.h"
#include "support/TestProgram.h"

namespace molvar::testing {

// The hand-written file tests/golden/<path> with "{FOLDER}" replaced by `folder`.
inline std::string Golden(const std::string& path, const std::string& folder = "") {
  return Replace(ReadFile(std::string(MOLVAR_GOLDEN_DIR) + "/" + path), "{FOLDER}", folder);
}

// The golden's lines as WrittenLines gives them: no line ends, an empty last one.
inline std::vector<std::string> GoldenLines(const std::string& path, const std::string& folder = "") {
  std::vector<std::string> lines{""};
  for (const char c : Golden(path, folder)) {
    if (c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back() += c;
  }
  return lines;
}

inline bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline std::vector<std::string> StartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& l : lines) {
    if (l.starts_with(prefix)) found.push_back(l);
  }
  return found;
}

// The lines from `first` up to the one before the next `next`.
inline std::vector<std::string> Between(const std::vector<std::string>& lines, const std::string& first,
                                        const std::string& next) {
  auto from = std::find(lines.begin(), lines.end(), first);
  return {from, std::find(from == lines.end() ? from : from + 1, lines.end(), next)};
}

// What a peer program printed; it must end without an error status.
inline std::string Peer(const std::string& command) {
  int rc = -1;
  std::string out = RunCommand(command + " 2>&1", &rc);
  EXPECT_EQ(rc, 0) << command << "\n" << out;
  return out;
}

// The program's track written to `name` in `format` by the dispatcher.
inline void WriteThrough(TestProgram& t, const std::string& name, int16_t format) {
  t->OutputPath = t.folder.File(name);
  t->OutputName = name;
  t->OutputFormat = format;
  WriteOutputFile(*t);
}

inline void Titled(Molvar& m, const std::string& title) {
  m.frmMain.chkUseFilename.Value = 0;
  m.frmMain.txtTitle.Text = title;
}

}  // namespace molvar::testing
