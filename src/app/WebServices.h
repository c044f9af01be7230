#pragma once
// services.ini in the program folder: the hosts of the two APRS lookup services and of the
// call-sign lookup page, so a user can point the program at a mirror or a local server without
// touching Molvar.ini's fixed layout.
#include <string>
#include <string_view>

#include "state/WebLookupState.h"

namespace molvar {

struct Molvar;

inline constexpr std::string_view kServicesFileName = "services.ini";

// The hosts a services.ini text names; the defaults for lines missing, empty or not http(s).
WebServiceHosts ReadServiceHosts(std::string_view text);
// The file as first written: the defaults with a word on each line.
std::string ServicesFileText(const WebServiceHosts& hosts);

// Reads services.ini once per run into m.Aprs.Web.Hosts, writing it with the defaults when there is
// none yet. A file that cannot be read or written leaves the defaults in use.
void LoadServiceHosts(Molvar& m);

}  // namespace molvar
