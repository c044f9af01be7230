/*
 * Keeps the track's points in raw blocks that are aligned to their own size, builds each point in
 * place the first time the bound reaches it, and destroys exactly the points it built. Waypoints
 * live in a vector that only grows, reached through 1-based checked indexes. Clearing the track
 * and forgetting the last NMEA fix happen together.
 */
#include "core/TrackStore.h"

#include <memory>
#include <new>

#include "core/Errors.h"
#include "core/Memory.h"

namespace molvar {

namespace {

// Aligned to its size, so that the block can be one large page.
constexpr std::align_val_t kBlockAlignment{TrackStore::kBlockBytes};

}  // namespace

// Aligned new and aligned delete must be paired, so this releases with the same alignment NewBlock
// allocated with.
void TrackStore::BlockRelease::operator()(void* block) const { ::operator delete(block, kBlockAlignment); }

TrackStore::Block TrackStore::NewBlock() {
  // No TrackPoint is constructed here; Refresh constructs each one when the bound first reaches
  // it.
  Block block(::operator new(kBlockBytes, kBlockAlignment));
  AdviseLargePages(block.get(), kBlockBytes);
  return block;
}

TrackStore::~TrackStore() {
  // Destroys every point ever built, including those past bound_ after a shrink; the blocks are
  // freed afterwards, when blocks_ is destroyed.
  for (int32_t i = 1; i <= constructed_; ++i) std::destroy_at(Place(i));
}

void TrackStore::Resize(int32_t n) {
  if (n < 0) throw RuntimeError(kErrSubscript);
  // Rounds up: n = kPointsPerBlock + 1 needs 2 blocks, n = 0 needs none. Blocks are never released
  // on a shrink.
  const auto blocksNeeded = (static_cast<std::size_t>(n) + kPointsPerBlock - 1) / kPointsPerBlock;
  while (blocks_.size() < blocksNeeded) blocks_.push_back(NewBlock());
  // Elements beyond the old bound may hold values from before a shrink: they start fresh.
  for (int32_t i = bound_ + 1; i <= n; ++i) Refresh(i);
  bound_ = n;
}

void TrackStore::Restart() {
  PointCount = 0;
  // Point 1 is reset only if it exists, since Slot does no check.
  if (bound_ >= 1) Slot(1) = TrackPoint{};
}

TrackPoint& TrackStore::at(int32_t i) {
  if (!Exists(i)) throw RuntimeError(kErrSubscript);
  return Slot(i);
}

const TrackPoint& TrackStore::at(int32_t i) const {
  if (!Exists(i)) throw RuntimeError(kErrSubscript);
  return (*this)[i];
}

Waypoint& WaypointStore::Add() {
  ++WptCount;
  // The vector never shrinks, so after Restart old entries are reused and reset by the next line.
  if (items_.size() < static_cast<std::size_t>(WptCount)) items_.resize(static_cast<std::size_t>(WptCount));
  Waypoint& w = items_[static_cast<std::size_t>(WptCount - 1)];
  w = Waypoint{};
  return w;
}

Waypoint& WaypointStore::at(int32_t i) {
  // The bound is WptCount, not the vector's size, so entries left over from before a Restart stay
  // unreachable.
  if (i < 1 || i > WptCount) throw RuntimeError(kErrSubscript);
  return items_[static_cast<std::size_t>(i - 1)];
}

const Waypoint& WaypointStore::at(int32_t i) const {
  if (i < 1 || i > WptCount) throw RuntimeError(kErrSubscript);
  return items_[static_cast<std::size_t>(i - 1)];
}

void ClearTrackStore(TrackStore& track, NmeaFix& nmea) {
  track.Restart();
  nmea = NmeaFix{};
}

}  // namespace molvar
