#pragma once
// The temporary file an output is written to before it replaces its target. It is made beside
// the target as `.molvar-HASH-RANDOM.tmp`: short whatever the target's name, never one that
// already exists, and recognisable by HASH (of the target's name) as a temporary file of that
// target. Its writer holds a lock on it for as long as it exists, so one without a lock was left
// by a writer that is gone (killed outright, or the machine stopped): the next temporary file of
// the same target removes those first. While it is written it is also listed for the signal
// handler below, which removes it when the program is interrupted.
#include <cstdio>
#include <filesystem>

namespace molvar {

class TempFile {
 public:
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { Remove(); }

  // Makes a new temporary file beside `target` (a file, never a link) with `mode` (the umask
  // applies) after removing what dead writers of `target` left. The stream to write it, which the
  // caller closes; nullptr with errno set when no file could be made.
  std::FILE* Create(const std::filesystem::path& target, unsigned mode);
  const std::filesystem::path& Path() const { return path_; }
  // Puts the file in place of `target` (the stream may be closed already: the lock is kept until
  // here). 0, or the errno of the failed rename, the file staying temporary.
  int Replace(const std::filesystem::path& target);
  // Deletes the file, if there is one.
  void Remove();

 private:
  void Forget();

  std::filesystem::path path_;
  int lock_ = -1;  // a descriptor of its own, holding the lock after the stream is closed
  int listed_ = -1;
};

// Installs the handler for SIGINT, SIGTERM and SIGHUP that deletes the temporary files being
// written and then lets the signal end the program as it would have. A signal the program was
// started to ignore stays ignored. For programs that end on these signals (the converter).
void RemoveTemporaryFilesOnSignal();

}  // namespace molvar
