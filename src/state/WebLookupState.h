#pragma once
// The APRS web lookup: the service and action chosen, the last request and its page, and the
// once-per-run flags.
#include <cstdint>
#include <string>

namespace molvar {

enum AprsServices : int16_t { kServicePrimary = 0, kServiceSecondary = 1 };
enum AprsActions : int16_t { kActionLocation = 0, kActionTrack = 1, kActionNearest = 2 };

// Where the lookups go: scheme and host (and port) without a trailing "/", from services.ini.
struct WebServiceHosts {
  std::string primary = "http://www.findu.com";
  std::string secondary = "http://www.jfindu.net";
  std::string callbook = "https://www.qrz.com";
};

struct WebLookupState {
  int16_t AprsService = kServicePrimary;
  int16_t AprsAction = kActionLocation;
  std::string LookupUrl;
  std::string WebPage;
  std::string StationTitle;
  int32_t ScanPos = 1;  // 1-based scan position of the Nearest table
  bool InternetWarned = false;
  bool StoreClearedOnce = false;

  WebServiceHosts Hosts;
  bool HostsLoaded = false;

  bool Busy = false;  // a request is running: no second one starts
  // Polling waits until this time (Platform::Now seconds) after a server asked for a pause.
  int64_t PollPausedUntil = 0;
  // The longest wait for one request, beyond the client's own time-outs.
  int RequestWaitMs = 75000;
};

}  // namespace molvar
