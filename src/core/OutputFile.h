#pragma once
// One text file being written: 8-bit text, CR LF after every line, gathered in a large buffer and
// written to a temporary file beside the target, which replaces the target only when the file is
// closed complete. Readers of the target (Google Earth reloading a live file) never see half a
// file, and a failed write leaves the previous file as it was. A replaced file keeps its
// permission bits, and a symbolic link at the path keeps pointing where it did: the file at the
// end of its chain is the one replaced.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/TempFiles.h"

namespace molvar {

class OutputFile {
 public:
  OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Opens `path` for writing (a file still open is abandoned first). Raises RuntimeError with the
  // file and the reason when the temporary file cannot be created or `path` is a link that leads
  // nowhere (a loop).
  void Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }

  // Text of the line being built; EndLine() ends it with CR LF.
  std::string& Text() { return buffer_; }
  void EndLine();
  // The text followed by CR LF.
  void Line(std::string_view text);
  // Many lines at once: `text` already holds its line ends.
  void Raw(std::string_view text);
  // Text() was given whole lines, line ends included.
  void EndLines() { FlushIfFull(); }

  // Writes what is left and puts the file in place of the target. Raises RuntimeError (and
  // leaves the target untouched) when any write failed.
  void Close();
  // How many files were put in place so far.
  int CompletedCount() const { return completed_; }
  // Drops the temporary file; the target is untouched.
  void Abandon();

  // Flushed to the disk before it replaces the target (settings and track data).
  void SetDurable(bool durable) { durable_ = durable; }
  // Readable and writable by the owner only (files that hold a password).
  void SetPrivate(bool privateFile) { private_ = privateFile; }

 private:
  void FlushIfFull();
  void Flush();
  // Waits for the writes in flight; keeps their first error.
  void FinishWriteback();
  // Gives the file the permission bits of the file it replaces, or owner-only when private.
  void KeepMode();
  [[noreturn]] void Fail(int err);

  static constexpr std::size_t kFlushSize = 1 << 20;
  static constexpr int kDirectBuffers = 2;

  // A file of more than a few buffers is written on a thread of its own while the next fills.
  class Writeback;
  std::unique_ptr<Writeback> writeback_;
  std::FILE* file_ = nullptr;
  std::string path_;
  std::filesystem::path target_;  // the file replaced: path_, or where its links lead
  int keptMode_ = -1;             // the permission bits of the file replaced; -1: a new file
  TempFile temp_;
  std::string buffer_;
  int error_ = 0;
  int directBuffers_ = 0;  // full buffers written before the writeback started
  bool durable_ = false;
  bool private_ = false;
  int completed_ = 0;
};

// Whole-file writes through OutputFile: `content` already holds its line ends.
void WriteFileAtomically(const std::string& path, std::string_view content, bool durable, bool privateFile);

}  // namespace molvar
