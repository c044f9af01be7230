#include "app/AprsWebLookup.h"

#include <algorithm>

#include "app/TestBox.h"
#include "app/WebServices.h"
#include "aprs/WebPages.h"
#include "core/DateTime.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "gps/LiveTrack.h"
#include "output/Dispatch.h"
#include "platform/HttpClient.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

constexpr int kDefaultPauseSeconds = 60;
constexpr int kLongestPauseSeconds = 3600;  // a server's longer wish is not kept past an hour
constexpr int kPollSteps = 100;

std::string DisplayName(const WebLookupState& w) {
  return w.AprsService == kServiceSecondary ? "Jfindu" : "Findu";
}

// A call sign as a query value: letters, digits and "-" as typed, anything else percent-encoded,
// so a stray "&" or blank cannot change the request.
std::string QueryValue(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
      out += c;
    } else {
      out += '%';
      out += Hex2(static_cast<unsigned char>(c));
    }
  }
  return out;
}

std::string RequestUrl(const WebLookupState& w, int16_t action, std::string_view typed) {
  const std::string call = QueryValue(typed);
  if (w.AprsService == kServiceSecondary) return w.Hosts.secondary + "/find.asp?call=" + call;
  switch (action) {
    case kActionTrack: return w.Hosts.primary + "/cgi-bin/raw.cgi?call=" + call + "&start=96&length=96";
    case kActionNearest: return w.Hosts.primary + "/cgi-bin/near.cgi?call=" + call + "&n=25&last=48";
    default: return w.Hosts.primary + "/cgi-bin/find.cgi?call=" + call;
  }
}

std::string TimeOfDay(int64_t now) {
  const CivilTime t = ToCivil(now);
  return FormatPattern(t.hour, "00") + ":" + FormatPattern(t.minute, "00") + ":" + FormatPattern(t.second, "00");
}

void SetLookupControls(Molvar& m, bool running, bool timerWasOn) {
  auto& f = m.frmMain;
  const bool primary = m.Aprs.Web.AprsService == kServicePrimary;
  f.cmdGrabNow.Enabled = !running;
  f.cmdGrabAll.Enabled = !running && primary;
  f.cmdGrabNearest.Enabled = !running && primary;
  f.chkPollInternet.Enabled = !running;
  f.tmrWebTimer.Enabled = !running && timerWasOn;
}

// The request and its answer. The page is kept only when all of it came with a success status;
// otherwise txtIstatus says what went wrong and false is returned.
bool ReadWebPage(Molvar& m) {
  auto& f = m.frmMain;
  WebLookupState& w = m.Aprs.Web;
  HttpClient* http = m.links.http;
  const std::string name = DisplayName(w);
  if (http == nullptr) {
    f.txtIstatus.Text = " An error occurred in communicating with web page (no HTTP client).";
    return false;
  }
  http->Cancel();
  http->Start(w.LookupUrl);
  if (!m.platform.Wait([http] { return http->Done(); }, w.RequestWaitMs)) http->Cancel();
  const int status = http->Status();
  if (!http->Error().empty()) {
    f.txtIstatus.Text = " An error occurred in communicating with web page (" + http->Error() + ").";
    return false;
  }
  if (status == 429 || status == 503) {
    const int asked = http->RetryAfterSeconds();
    const int seconds = std::min(asked >= 0 ? asked : kDefaultPauseSeconds, kLongestPauseSeconds);
    w.PollPausedUntil = m.platform.Now() + seconds;
    f.txtIstatus.Text = " " + name + " is busy (HTTP " + IntToText(status) + "): polling paused for " +
                        IntToText(seconds) + " s.";
    return false;
  }
  if (status < 200 || status > 299) {
    f.txtIstatus.Text = " " + name + " answered with an error (HTTP " + IntToText(status) + ").";
    return false;
  }
  // A page with NUL bytes is no HTML page; read as text it would be cut at the first one.
  if (http->Body().find('\0') != std::string::npos) {
    f.txtIstatus.Text = " " + name + " sent binary data, not a web page.";
    return false;
  }
  w.WebPage = http->Body();
  return true;
}

void CopyPageToTestBox(Molvar& m) {
  std::string_view page = m.Aprs.Web.WebPage;
  while (!page.empty()) {
    const std::size_t end = page.find('\n');
    AppendToTestBox(m, page.substr(0, end));
    if (end == std::string_view::npos) break;
    page.remove_prefix(end + 1);
  }
}

void ParsePage(Molvar& m, int16_t action) {
  switch (action) {
    case kActionLocation:
      if (ParseLocationPage(m) == LocationResult::NmeaFix) {
        // Every accepted sentence of a page is a new fix. The guard against a rewrite without a
        // new point is real-time mode's, whose caller counts the point before the rewrite.
        m.Live.LastWrittenCount = -1;
        WriteNmeaKmlFile(m);
      }
      break;
    case kActionTrack: ParseTrackPage(m); break;
    default:
      // The station's file, as the other two actions write: the output path may still name
      // another mode's output, which a table of stations must not replace.
      SetStationOutputPath(m);
      WriteNearestKml(m);
      break;
  }
}

}  // namespace

bool CheckInternet(Molvar& m) {
  const bool available = m.platform.InternetAvailable();
  m.frmMain.txtIstatus.Text = available ? " Internet connection available." : " Internet is not connected!";
  return available;
}

void SelectAprsService(Molvar& m, int index) {
  auto& f = m.frmMain;
  if (!f.optURL.Has(index)) return;
  SelectOnly(f.optURL, index);
  WebLookupState& w = m.Aprs.Web;
  w.AprsService = static_cast<int16_t>(index);
  if (index == kServiceSecondary) {
    w.AprsAction = kActionLocation;
    f.cmdGrabAll.Enabled = false;
  } else {
    f.cmdGrabAll.Enabled = true;
  }
}

void GrabAprsData(Molvar& m, int16_t action) {
  auto& f = m.frmMain;
  WebLookupState& w = m.Aprs.Web;
  if (w.Busy) return;
  // Set here, not by the callers: a polled Location lookup must not keep the call-sign lookup
  // description that a Nearest lookup gave the placemarks.
  w.AprsAction = action;
  m.Aprs.NearestMode = action == kActionNearest ? 1 : 0;
  LoadServiceHosts(m);
  f.txtInfo.Text.clear();
  if (!w.StoreClearedOnce) {
    ClearTrackData(m);
    w.StoreClearedOnce = true;
  }
  if (action != kActionLocation) SelectAprsService(m, kServicePrimary);
  m.Aprs.StationCallSign = UCase(Trim(f.txtCallSign.Text));
  const std::string& call = m.Aprs.StationCallSign;
  // The box starts as "NOCALL", the placeholder of unconfigured stations: no call sign either.
  if (call.empty() || call == "CALLSIGN" || call == "NOCALL") {
    m.platform.MsgBox("You must enter a legitimate Ham callsign in the \"Callsign\" box!", " No callsign",
                      MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  if (!CheckInternet(m) && !w.InternetWarned) {
    m.platform.Beep(1000, 300);
    m.platform.MsgBox("No internet connection available.\r\n      Time: " + TimeOfDay(m.platform.Now()),
                      "Cannot connect", MsgButtons::OK, MsgIcon::Exclamation);
    w.InternetWarned = true;
    return;
  }
  w.LookupUrl = RequestUrl(w, action, call);
  w.WebPage.clear();
  if (m.TestMode == kTestModeOn) {
    // Each request starts the box afresh: the address, then (below) the page.
    f.txtTest.Text.clear();
    AppendToTestBox(m, "Internet address: " + w.LookupUrl + "\r\n");
  }
  const std::string name = DisplayName(w);
  f.txtIstatus.Text = " Waiting for response from " + name + " (" + call + ")...";
  const bool timerWasOn = f.tmrWebTimer.Enabled;
  SetLookupControls(m, true, timerWasOn);
  f.progressBar.Value = 0;
  w.Busy = true;
  bool answered = false;
  try {
    answered = ReadWebPage(m);
  } catch (const std::exception& e) {
    f.txtIstatus.Text = " An error occurred in communicating with web page (" + std::string(e.what()) + ").";
  }
  w.Busy = false;
  if (m.TestMode == kTestModeOn) CopyPageToTestBox(m);
  SetLookupControls(m, false, timerWasOn);
  // The address can be opened in the browser after any request, a failed one most of all.
  f.cmdViewInBrowser.Enabled = true;
  // A failed request has said why; its parsers would only add misleading texts, and the Nearest
  // file must not be replaced by an empty one.
  if (!answered) return;
  f.txtIstatus.Text = w.WebPage.empty() ? " " + name + " has not responded."
                                         : " " + name + " has responded with " + call + " data";
  ParsePage(m, action);
}

void PollToggle(Molvar& m) {
  auto& f = m.frmMain;
  if (f.chkPollInternet.Checked()) {
    f.progressBar.Visible = true;
    f.tmrWebTimer.Enabled = true;
    // Ticking the box again does not cut short a pause the server asked for: the cycle waits.
    if (m.platform.Now() >= m.Aprs.Web.PollPausedUntil) GrabAprsData(m, kActionLocation);
  } else {
    f.progressBar.Visible = false;
    f.tmrWebTimer.Enabled = false;
  }
}

void PollTick(Molvar& m) {
  auto& f = m.frmMain;
  const WebLookupState& w = m.Aprs.Web;
  if (w.Busy || m.platform.Now() < w.PollPausedUntil) return;
  if (f.progressBar.Value < kPollSteps) {
    f.progressBar.Value += 1;
    return;
  }
  // The bar starts again even when the lookup stops before its request (no call sign), so a
  // message box comes once per cycle at most, not at every tick.
  f.progressBar.Value = 0;
  GrabAprsData(m, kActionLocation);
}

}  // namespace molvar
