/*
 * Keeps the hosts of the lookup services in services.ini, parsing and producing its text.
 * LoadServiceHosts does its work once per run, guarded by HostsLoaded. It writes the defaults when
 * the file is missing; otherwise it reads at most 64 KiB and passes the text to ReadServiceHosts.
 * That parser takes key=value lines, skips comments and lines without '=', and keeps a value only
 * when HostValue finds it to be an http or https host.
 */
#include "app/WebServices.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/OutputFile.h"
#include "core/Text.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

// "http://host[:port]" or "https://...", without a trailing "/"; nothing for any other text.
std::optional<std::string> HostValue(std::string_view value) {
  value = Trim(value);
  while (!value.empty() && value.back() == '/') value.remove_suffix(1);
  // The scheme is compared case-blind; the value keeps its own case.
  const bool web = StartsWith(LCase(value), "http://") || StartsWith(LCase(value), "https://");
  if (!web) return std::nullopt;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    // Blanks, control bytes, DEL, bytes above 0x7F, quotes and angle brackets reject the whole
    // value.
    if (byte <= ' ' || byte >= 0x7F || c == '"' || c == '<' || c == '>') return std::nullopt;
  }
  const std::size_t schemeEnd = value.find("//") + 2;
  if (value.size() == schemeEnd) return std::nullopt;
  return std::string(value);
}

}  // namespace

WebServiceHosts ReadServiceHosts(std::string_view text) {
  WebServiceHosts hosts;
  std::size_t start = 0;
  // Splits on LF and drops a CR before it, so LF and CRLF files read alike; the last line needs no
  // newline.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    start = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#' || !Contains(line, "=")) continue;
    const std::string key = LCase(Trim(TextBefore(line, "=")));
    const auto value = HostValue(TextAfter(line, "="));
    if (!value) continue;
    // Keys are matched lower-cased; a key given twice keeps its last valid value, and unknown keys
    // are ignored.
    if (key == "primary") hosts.primary = *value;
    if (key == "secondary") hosts.secondary = *value;
    if (key == "callbook") hosts.callbook = *value;
  }
  return hosts;
}

std::string ServicesFileText(const WebServiceHosts& hosts) {
  return "; Where the APRS lookups go: scheme and host (and :port), no path.\n"
         "; primary: Location, Track and Nearest; secondary: Location only;\n"
         "; callbook: the call-sign lookup page opened by \"QRZ lookup\".\n"
         "primary=" + hosts.primary + "\n"
         "secondary=" + hosts.secondary + "\n"
         "callbook=" + hosts.callbook + "\n";
}

void LoadServiceHosts(Molvar& m) {
  WebLookupState& w = m.Aprs.Web;
  // Set before any file work, so a failed read or write is not retried during this run.
  if (w.HostsLoaded) return;
  w.HostsLoaded = true;
  const std::string path = m.ProgramPath(kServicesFileName);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    w.Hosts = WebServiceHosts{};
    try {
      WriteFileAtomically(path, ServicesFileText(w.Hosts), false, false);
    } catch (const std::exception&) {
      // A folder we may not write to: the defaults serve this run.
    }
    return;
  }
  // A few lines are expected: a file of any other size is read no further than this.
  constexpr std::size_t kMostRead = 64 * 1024;
  std::ifstream in(path, std::ios::binary);
  std::string text(kMostRead, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // gcount gives the bytes actually read, so a short file or one that cannot be read yields only
  // those bytes, possibly none.
  text.resize(static_cast<std::size_t>(in.gcount()));
  w.Hosts = ReadServiceHosts(text);
}

}  // namespace molvar
