#include "core/OutputFile.h"

#include <cerrno>
#include <system_error>
#include <thread>

#include "core/BatchPipe.h"
#include "core/Errors.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define MOLVAR_POSIX 1
#endif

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

// Never reuses a file another writer has made; a private file is never readable by others, not
// even for a moment.
std::FILE* CreateNew(const std::filesystem::path& path, bool privateFile) {
#ifdef MOLVAR_POSIX
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, privateFile ? 0600 : 0666);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    const int err = errno;
    ::close(fd);
    errno = err;
  }
  return f;
#else
  (void)privateFile;
  return std::fopen(path.string().c_str(), "wbx");
#endif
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
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string name(".");
    name.append(target.filename().string()).append(".tmp~").append(std::to_string(attempt));
    temp_ = folder / name;
    file_ = CreateNew(temp_, private_);
    if (file_ != nullptr) break;
    if (errno != EEXIST) Fail(errno);
  }
  if (file_ == nullptr) Fail(EEXIST);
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
#ifdef MOLVAR_POSIX
  if (error_ == 0 && durable_ && ::fsync(::fileno(file_)) != 0) error_ = errno;
#endif
  if (std::fclose(file_) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
  file_ = nullptr;
  if (error_ != 0) {
    const int err = error_;
    Abandon();
    Fail(err);
  }
  std::error_code ec;
  std::filesystem::rename(temp_, path_, ec);
  if (ec) {
    Abandon();
    Fail(ec.value());
  }
  temp_.clear();
  ++completed_;
}

void OutputFile::Abandon() {
  FinishWriteback();
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
    temp_.clear();
  }
  buffer_.clear();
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
