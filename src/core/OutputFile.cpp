#include "core/OutputFile.h"

#include <cerrno>
#include <system_error>
#include <thread>

#include "core/BatchPipe.h"
#include "core/Errors.h"

#include <sys/stat.h>
#include <unistd.h>

namespace molvar {
namespace {

int ErrorNumberFor(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return kErrPathNotFound;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return kErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return kErrPermissionDenied;
    default: return kErrPathFileAccess;
  }
}

constexpr int kMaxLinks = 40;  // as many as the system follows in one path

// The file the chain of symbolic links at `path` ends in (`path` itself when it is no link), and
// its permission bits (-1 when it does not exist yet). 0, or the errno when the chain is a loop
// or cannot be read.
int FinalTarget(const std::string& path, std::filesystem::path& target, int& mode) {
  target = path;
  for (int links = 0;; ++links) {
    struct stat st{};
    if (::lstat(target.c_str(), &st) != 0) {
      mode = -1;  // not there: making the temporary file beside it tells why, if it cannot be made
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      mode = static_cast<int>(st.st_mode & 0777);
      return 0;
    }
    if (links == kMaxLinks) return ELOOP;
    std::error_code ec;
    const std::filesystem::path to = std::filesystem::read_symlink(target, ec);
    if (ec) return ec.value();
    target = to.is_absolute() ? to : target.parent_path() / to;
  }
}

// The error of a write that did not put every byte.
int WriteAll(std::FILE* file, std::string_view text) {
  if (text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size()) return 0;
  return errno != 0 ? errno : EIO;
}

}  // namespace

// Full buffers go to the file in order on one thread; the first failed write ends the writing
// and its error waits for Close, as it does when the buffers are written directly.
class OutputFile::Writeback {
 public:
  explicit Writeback(std::FILE* file) : file_(file), thread_([this] { Run(); }) {}
  Writeback(const Writeback&) = delete;
  Writeback& operator=(const Writeback&) = delete;
  ~Writeback() { Finish(); }

  // Takes the text; `text` is left empty, with the capacity of a written buffer.
  void Write(std::string& text) {
    Block* block = pipe_.TakeEmpty();
    block->text.swap(text);
    pipe_.PutFull(block);
  }

  // Every write done; the first error, or 0.
  int Finish() {
    if (thread_.joinable()) {
      Block* block = pipe_.TakeEmpty();
      block->last = true;
      pipe_.PutFull(block);
      thread_.join();
    }
    return error_;
  }

 private:
  struct Block {
    std::string text;
    bool last = false;
  };

  void Run() {
    for (;;) {
      Block* block = pipe_.TakeFull();
      if (block->last) return;
      if (error_ == 0) error_ = WriteAll(file_, block->text);
      block->text.clear();
      pipe_.PutEmpty(block);
    }
  }

  std::FILE* file_;
  int error_ = 0;  // the thread's until it is joined
  BatchPipe<Block> pipe_{3};
  std::thread thread_;  // last: starts once the rest exists
};

OutputFile::OutputFile() = default;

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::Open(const std::string& path) {
  Abandon();
  path_ = path;
  error_ = 0;
  directBuffers_ = 0;
  buffer_.clear();
  buffer_.reserve(kFlushSize + 4096);
  if (const int err = FinalTarget(path, target_, keptMode_); err != 0) Fail(err);
  // Owner-only until Close gives it the mode of the file it replaces: a private file is never
  // readable by others, not even for a moment.
  file_ = temp_.Create(target_, private_ || keptMode_ >= 0 ? 0600 : 0666);
  if (file_ == nullptr) Fail(errno);
}

void OutputFile::EndLine() {
  buffer_.append("\r\n");
  FlushIfFull();
}

void OutputFile::Line(std::string_view text) {
  buffer_.append(text);
  EndLine();
}

void OutputFile::Raw(std::string_view text) {
  buffer_.append(text);
  FlushIfFull();
}

void OutputFile::FlushIfFull() {
  if (buffer_.size() < kFlushSize) return;
  // A file of a few buffers (a live file rewritten for every fix) is done sooner without a thread.
  if (file_ != nullptr && !writeback_ && ++directBuffers_ > kDirectBuffers) {
    writeback_ = std::make_unique<Writeback>(file_);
  }
  Flush();
  if (writeback_) buffer_.reserve(kFlushSize + 4096);  // the buffer handed back may be a new one
}

void OutputFile::Flush() {
  if (file_ != nullptr && writeback_) {
    writeback_->Write(buffer_);
  } else if (file_ != nullptr && error_ == 0) {
    error_ = WriteAll(file_, buffer_);
  }
  buffer_.clear();
}

void OutputFile::FinishWriteback() {
  if (!writeback_) return;
  const int err = writeback_->Finish();
  writeback_.reset();
  if (error_ == 0) error_ = err;
}

void OutputFile::Close() {
  if (file_ == nullptr) throw RuntimeError(kErrBadFileName);
  Flush();
  FinishWriteback();
  if (error_ == 0 && std::fflush(file_) != 0) error_ = errno != 0 ? errno : EIO;
  KeepMode();
  if (error_ == 0 && durable_ && ::fsync(::fileno(file_)) != 0) error_ = errno;
  if (std::fclose(file_) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
  file_ = nullptr;
  if (error_ != 0) {
    const int err = error_;
    Abandon();
    Fail(err);
  }
  if (const int err = temp_.Replace(target_); err != 0) {
    Abandon();
    Fail(err);
  }
  ++completed_;
}

void OutputFile::Abandon() {
  FinishWriteback();
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  temp_.Remove();
  buffer_.clear();
}

// A file system that cannot hold the bits (FAT) is no reason to lose the output: a failure here
// leaves the file with the mode it was made with.
void OutputFile::KeepMode() {
  if (private_) {
    ::fchmod(::fileno(file_), 0600);
  } else if (keptMode_ >= 0) {
    ::fchmod(::fileno(file_), static_cast<mode_t>(keptMode_));
  }
}

void OutputFile::Fail(int err) {
  const int number = ErrorNumberFor(err);
  throw FileError(number, path_, err);
}

void WriteFileAtomically(const std::string& path, std::string_view content, bool durable, bool privateFile) {
  OutputFile f;
  f.SetDurable(durable);
  f.SetPrivate(privateFile);
  f.Open(path);
  f.Raw(content);
  f.Close();
}

}  // namespace molvar
