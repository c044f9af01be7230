#include "input/LineReader.h"

#include <cerrno>
#include <cstring>

#include "core/Errors.h"
#include "core/MarkSearch.h"

namespace molvar {
namespace {

constexpr std::size_t kChunk = 1 << 20;

// The first CR or LF of [start, start + n), or nullptr.
const char* FindLineEnd(const char* start, std::size_t n) {
  const std::size_t at = FindEither(std::string_view(start, n), 0, '\r', '\n');
  return at < n ? start + at : nullptr;
}

}  // namespace

LineReader::LineReader(const std::string& path, LongLines longLines)
    : path_(path), file_(std::fopen(path.c_str(), "rb")), longLines_(longLines) {
  if (!file_) {
    const int err = errno;
    throw FileError(err == ENOENT ? kErrFileNotFound : kErrPathFileAccess, path, err);
  }
  buffer_.resize(kChunk);
}

bool LineReader::Fill() {
  pos_ = size_ = 0;
  if (eof_) return false;
  errno = 0;
  size_ = std::fread(buffer_.data(), 1, kChunk, file_.get());
  const int err = errno;
  if (size_ < kChunk) {
    // A failed read (a folder, a device error) must not pass for the end of the file.
    if (std::ferror(file_.get())) throw FileError(kErrPathFileAccess, path_, err != 0 ? err : EIO);
    eof_ = true;
  }
  return size_ > 0;
}

bool LineReader::Next(std::string_view& line) {
  carry_.clear();
  bool any = false;
  if (inLongLine_) {
    carry_.swap(rest_);
    inLongLine_ = false;
    any = true;
  }
  for (;;) {
    if (pos_ >= size_ && !Fill()) {
      line = carry_;
      return any;
    }
    if (skipLineFeed_) {
      skipLineFeed_ = false;
      if (buffer_[pos_] == '\n') {
        ++pos_;
        continue;
      }
    }
    const char* start = buffer_.data() + pos_;
    const std::size_t available = size_ - pos_;
    const char* end = FindLineEnd(start, available);
    const std::size_t length = end ? static_cast<std::size_t>(end - start) : available;
    any = true;
    if (longLines_ == LongLines::kInPieces && length > kMaxLineLength - carry_.size()) {
      const std::size_t room = kMaxLineLength - carry_.size();
      carry_.append(start, room);
      pos_ += room;  // the rest of the line is read for the next piece
      HandOutPiece(line);
      return true;
    }
    if (end) {
      pos_ += length + 1;
      // The LF of a CR LF is taken now, or at the next call when the buffer ends between them.
      if (*end == '\r') {
        if (pos_ == size_) {
          skipLineFeed_ = true;
        } else if (buffer_[pos_] == '\n') {
          ++pos_;
        }
      }
      if (carry_.empty()) {
        line = std::string_view(start, length < kMaxLineLength ? length : kMaxLineLength);
        return true;
      }
    } else {
      pos_ += length;
    }
    const std::size_t room = kMaxLineLength - carry_.size();
    carry_.append(start, length < room ? length : room);
    if (end) {
      line = carry_;
      return true;
    }
  }
}

void LineReader::HandOutPiece(std::string_view& line) {
  const std::size_t blank = carry_.find_last_of(" \t");
  const std::size_t cut = blank == std::string::npos ? carry_.size() : blank + 1;
  rest_.assign(carry_, cut);
  carry_.resize(cut);
  inLongLine_ = true;
  line = carry_;
}

bool LineReader::Next(std::string& line) {
  std::string_view view;
  const bool got = Next(view);
  line.assign(view);
  return got;
}

}  // namespace molvar
