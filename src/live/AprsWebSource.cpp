/*
 * Runs the APRS web lookup from the command line with the window's own handlers. ReadOptions
 * parses the call sign and flags. RunAprsWeb then sets the controls as a user would, calls the
 * matching click handler, reports the status text to stderr and picks the exit code from what was
 * stored. A track or nearest lookup with --output is written into a StagingFolder and renamed onto
 * the asked name by MoveTo. With --poll, a Qt timer drives the web timer handler instead, until
 * the session is stopped.
 */
#include "live/AprsWebSource.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include <stdlib.h>

#include <QTimer>

#include "app/AprsWebHandlers.h"
#include "core/Text.h"
#include "qt/CurlHttpClient.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

struct AprsWebOptions {
  std::string call;
  int16_t action = kActionLocation;
  bool secondary = false;
  bool poll = false;
  std::string output;
};

std::optional<AprsWebOptions> ReadOptions(LiveArguments& args) {
  AprsWebOptions o;
  o.call = args.ValueOf("--aprs");
  // A value that begins with "--" is the next option, not a call sign.
  if (o.call.empty() || StartsWith(o.call, "--")) {
    args.Fail("--aprs needs a call sign");
    return std::nullopt;
  }
  // --track and --nearest overwrite each other, so the last one given wins.
  while (!args.AtEnd()) {
    const std::string arg = args.Take();
    if (arg == "--track") {
      o.action = kActionTrack;
    } else if (arg == "--nearest") {
      o.action = kActionNearest;
    } else if (arg == "--secondary") {
      o.secondary = true;
    } else if (arg == "--poll") {
      o.poll = true;
    } else if (arg == "--output") {
      o.output = args.ValueOf("--output");
    } else {
      args.Fail("unknown --aprs option " + arg);
      return std::nullopt;
    }
  }
  if (o.poll && o.action != kActionLocation) args.Fail("--poll follows the location only");
  if (o.secondary && o.action != kActionLocation) args.Fail("the secondary service has the location only");
  // The two checks above only call Fail; this test turns any recorded error into a usage failure.
  if (!args.Error().empty()) return std::nullopt;
  return o;
}

// Status and info are joined by a newline and compared with the last report, so each state is
// printed once. The info line is left out when it is blank.
void ReportStatus(Molvar& m, std::string& lastReported) {
  const std::string now = m.frmMain.txtIstatus.Text + "\n" + m.frmMain.txtInfo.Text;
  if (now == lastReported) return;
  lastReported = now;
  std::cerr << Trim(m.frmMain.txtIstatus.Text) << '\n';
  if (!Trim(m.frmMain.txtInfo.Text).empty()) std::cerr << Trim(m.frmMain.txtInfo.Text) << '\n';
}

// A folder of its own beside --output: the lookup writes CALL.kml there, and the finished file
// then takes the name asked for, so no file of the user's named CALL.kml is replaced on the way.
class StagingFolder {
 public:
  explicit StagingFolder(const std::string& output) {
    std::error_code ec;
    // mkdtemp rewrites the XXXXXX in the buffer itself, so pattern becomes the folder it made. On
    // failure path_ stays empty, which RunAprsWeb reports as an error.
    std::string pattern = (std::filesystem::absolute(output, ec).parent_path() / ".molvar-aprs-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~StagingFolder() {
    std::error_code ec;
    // remove_all also deletes anything left inside, such as the staged file when the rename failed
    // or was never reached.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

bool MoveTo(Molvar& m, const std::string& output) {
  std::error_code ec;
  // The staging folder sits beside output, so this rename stays in one folder tree and replaces an
  // existing file of that name.
  std::filesystem::rename(m.OutputPath, output, ec);
  if (ec) {
    std::cerr << "molvar-live: cannot write " << output << ": " << ec.message() << '\n';
    return false;
  }
  // OutputPath is updated so the "wrote" line names the final file.
  m.OutputPath = output;
  return true;
}

}  // namespace

int RunAprsWeb(LiveSession& session, LiveArguments& args) {
  const auto options = ReadOptions(args);
  if (!options) return kLiveUsage;
  Molvar& m = session.program();
  CurlHttpClient http(m.VersionText);
  m.links.http = &http;
  m.ProgramMode = kModeAprsWeb;
  // A window's user opens the result; here the file is the result.
  m.frmMain.chkAuto.Value = 0;
  // The console cannot ask the system about a connection; a request that fails says so itself.
  m.Aprs.Web.InternetWarned = true;
  m.frmMain.txtCallSign.Text = options->call;
  // The service is chosen before the output folder, as in the window.
  optURL_Click(m, options->secondary ? kServiceSecondary : kServicePrimary);
  std::optional<StagingFolder> staging;
  std::error_code ec;
  // Staging is made only for track and nearest lookups given --output.
  if (options->action != kActionLocation && !options->output.empty()) {
    staging.emplace(options->output);
    if (staging->path().empty()) {
      std::cerr << "molvar-live: cannot write beside " << options->output << '\n';
      return kLiveNothing;
    }
    m.OutputTrackPath = staging->path();
  } else if (!std::filesystem::is_directory(m.OutputTrackPath, ec)) {
    m.OutputTrackPath = m.ProgramFolder;  // the remembered folder is gone: the files stay together
  }
  std::string lastReported;
  if (options->poll) {
    m.frmMain.chkPollInternet.Value = 1;
    chkPollInternet_Click(m);
    ReportStatus(m, lastReported);
    QTimer timer;
    // The model's web timer interval is used when positive, otherwise 100 ms.
    timer.setInterval(m.frmMain.tmrWebTimer.Interval > 0 ? m.frmMain.tmrWebTimer.Interval : 100);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      // The handler runs only while the model keeps its web timer enabled, so the model can pause
      // polling.
      if (!m.frmMain.tmrWebTimer.Enabled) return;
      tmrWebTimer_Timer(m);
      ReportStatus(m, lastReported);
    });
    timer.start();
    session.RunUntilStopped();
    // Polling counts as done once at least one track point was stored.
    return m.Track.PointCount > 0 ? kLiveDone : kLiveNothing;
  }
  switch (options->action) {
    case kActionTrack: cmdGrabAll_Click(m); break;
    case kActionNearest: cmdGrabNearest_Click(m); break;
    default: cmdGrabNow_Click(m); break;
  }
  ReportStatus(m, lastReported);
  // A nearest lookup is judged by the info text starting with " Created", since it stores no track
  // points.
  if (options->action == kActionNearest && !StartsWith(m.frmMain.txtInfo.Text, " Created")) return kLiveNothing;
  if (options->action != kActionNearest && m.Track.PointCount == 0) return kLiveNothing;
  if (staging && !MoveTo(m, options->output)) return kLiveNothing;
  // The location's file is named in the status above: the station's file, or nmea.kml.
  if (options->action != kActionLocation) std::cerr << "wrote " << m.OutputPath << '\n';
  return kLiveDone;
}

}  // namespace molvar
