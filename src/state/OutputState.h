#pragma once
// What the writers keep while one file is written, and between live rewrites.
#include <cstdint>

#include "state/AutoUpload.h"

namespace molvar {

struct KmlState {
  bool AltitudeWarned = false;  // lives for the whole run
  int32_t SegmentCount = 0;
  int32_t DayCount = 0;
  int32_t CurrentPoint = 0;
};

struct DetailState {
  int32_t DetailDayNumber = 0;
  int32_t DetailSegmentNumber = 0;
  int32_t DetailStart = 1;
};

struct GpxState {
  double GpxMinLat = 180, GpxMinLon = 180, GpxMaxLat = -180, GpxMaxLon = -180;
};

struct LiveState {
  int32_t LastWrittenCount = 0;
  AutoUploadState Upload;
  bool GmapsWarned = false;
};

}  // namespace molvar
