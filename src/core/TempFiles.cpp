#include "core/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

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
  const std::string name = target.filename().native();
  uint64_t hash = 14695981039346656037ULL;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(kPrefix).append(hex).append("-");
}

// Unpredictable to other programs (and O_EXCL refuses a name that exists in any case). Drawn with
// getrandom: std::random_device, where the processor's random instruction is emulated (virtual
// machines), took longer than the rest of a small file's write.
std::string RandomPart() {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    bits = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) * 0x9E3779B97F4A7C15ULL;
  }
  std::string part(8, '0');
  for (char& c : part) {
    c = kDigits[bits % 36];
    bits /= 36;
  }
  return part;
}

// Deletes the temporary files of the target whose names start with `start` that no writer holds
// locked. Only regular files are removed, and only they are opened where the folder tells types.
void RemoveLeftovers(const fs::path& folder, const std::string& start) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(start) || !name.ends_with(kSuffix)) continue;
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(dir);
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
    // Listed before it is made, so that a signal the moment it exists finds it. Before it is
    // made, the only file a signal could remove by this name is another writer's temporary file
    // that drew the same random part (one chance in 36^8).
    const int listed = List(path.native());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
      const int err = errno;
      Unlist(listed);
      if (err == EEXIST) continue;
      errno = err;
      return nullptr;
    }
    if (!LockNew(fd, path)) {
      ::close(fd);
      Unlist(listed);
      continue;
    }
    path_ = std::move(path);
    listed_ = listed;
    lock_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    std::FILE* file = lock_ >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
      const int err = errno;
      ::close(fd);
      Remove();
      errno = err;
    }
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
