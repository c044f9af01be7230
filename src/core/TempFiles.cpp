#include "core/TempFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace molvar {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = ".molvar-";
constexpr std::string_view kSuffix = ".tmp";
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary files being written, for the signal handler: the program's one process-wide
// state, since a handler reaches nothing else. Fixed slots and lock-free atomics, so the handler
// neither allocates nor waits; a slot's state says who may touch its path.
enum SlotState : int { kFree, kFilling, kListed, kTaken };
struct ListedFile {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr int kListSize = 32;  // more than the outputs a program writes at once
ListedFile gListed[kListSize];

// The slot now holding `path`; -1 when the path is too long or every slot is in use (such a file
// stays behind on a signal, for the next write of its target to remove).
int List(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kListSize; ++i) {
    int expected = kFree;
    if (!gListed[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(gListed[i].path, path.c_str(), path.size() + 1);
    gListed[i].state.store(kListed);
    return i;
  }
  return -1;
}

// A slot the handler has taken is never given out again: the program is ending.
void Unlist(int slot) {
  if (slot < 0) return;
  int expected = kListed;
  gListed[slot].state.compare_exchange_strong(expected, kFree);
}

void RemoveListedAndEnd(int signal) {
  for (ListedFile& f : gListed) {
    int expected = kListed;
    if (f.state.compare_exchange_strong(expected, kTaken)) ::unlink(f.path);
  }
  // The action is back to the default since this handler began; the signal, blocked until the
  // handler returns, then ends the program with the status it would have had.
  ::raise(signal);
}

// The start of the names of `target`'s temporary files: FNV-1a of its name tells them apart from
// other targets' in the same folder.
std::string NameStart(const fs::path& target) {
  uint64_t hash = 14695981039346656037ULL;
  for (const char c : target.filename().native()) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(kPrefix).append(hex).append("-");
}

std::string RandomPart() {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  uint64_t bits = (uint64_t{random()} << 32) | random();
  std::string part(8, '0');
  for (char& c : part) {
    c = kDigits[bits % 36];
    bits /= 36;
  }
  return part;
}

// Deletes the temporary files of the target whose names start with `start` that no writer holds
// locked. Only regular files are opened: no device, pipe or link is touched.
void RemoveLeftovers(const fs::path& folder, const std::string& start) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code statusError;
    if (!name.starts_with(start) || !name.ends_with(kSuffix) ||
        it->symlink_status(statusError).type() != fs::file_type::regular) {
      continue;
    }
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(it->path().c_str());
    ::close(fd);
  }
}

// Locks the new file at `path`: false when another writer's sweep got to it first (it locked or
// already removed it). A file system without locks leaves every file unlocked; then no sweep
// removes anything there either, since it cannot lock.
bool LockNew(int fd, const fs::path& path) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  struct stat opened{}, named{};
  return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace

std::FILE* TempFile::Create(const fs::path& target, unsigned mode) {
  Remove();
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string start = NameStart(target);
  RemoveLeftovers(folder, start);
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path path = folder / (start + RandomPart() + std::string(kSuffix));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return nullptr;
    if (!LockNew(fd, path)) {
      ::close(fd);
      continue;
    }
    lock_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    std::FILE* file = lock_ >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
      const int err = errno;
      ::close(fd);
      ::unlink(path.c_str());
      Forget();
      errno = err;
      return nullptr;
    }
    path_ = std::move(path);
    listed_ = List(path_.native());
    return file;
  }
  errno = EEXIST;
  return nullptr;
}

int TempFile::Replace(const fs::path& target) {
  if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
  Forget();
  return 0;
}

void TempFile::Remove() {
  if (!path_.empty()) ::unlink(path_.c_str());
  Forget();
}

void TempFile::Forget() {
  Unlist(listed_);
  listed_ = -1;
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
  path_.clear();
}

void RemoveTemporaryFilesOnSignal() {
  struct sigaction action{};
  action.sa_handler = RemoveListedAndEnd;
  sigemptyset(&action.sa_mask);
  for (const int s : kSignals) sigaddset(&action.sa_mask, s);  // one of them handled at a time
  action.sa_flags = SA_RESETHAND;
  for (const int s : kSignals) {
    struct sigaction old{};
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) ::sigaction(s, &action, nullptr);
  }
}

}  // namespace molvar
