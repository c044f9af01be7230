#pragma once
// Publishing from molvar-live: the --ftp options, and a session to the server that the live
// writers upload nmea.kml (and gpslink.kml) through at the set rate, as the window's auto-ftp does.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ConsolePlatform.h"
#include "qt/CurlFtpClient.h"

namespace molvar {

struct Molvar;

inline constexpr const char* kPublishUsage =
    "  --ftp                 upload nmea.kml to the FTP server of Molvar.ini and ftp.ini at the\n"
    "                        auto-ftp rate; the options below override those settings\n"
    "  --ftp-server HOST[:PORT]  --ftp-user NAME  --ftp-password-file FILE (its first line)\n"
    "  --ftp-dir FOLDER  --ftp-rate SECONDS  --ftp-protocol ftp|ftps|sftp  --ftp-ca FILE\n";

struct PublishOptions {
  bool enabled = false;
  std::string server, user, passwordFile, directory, protocol, caFile;
  std::optional<double> rate;
};

// Takes the option at args[i] (and its value, moving i past it) when it is one of --ftp*; false
// when it is not. A missing or bad value is set in `error`.
bool TakePublishOption(const std::vector<std::string_view>& args, std::size_t& i, PublishOptions& options,
                       std::string& error);

// The console's platform, which counts the internet as there once publishing is asked for: the
// server itself tells whether it can be reached.
class LivePlatform : public ConsolePlatform {
 public:
  using ConsolePlatform::ConsolePlatform;
  bool online = false;
  bool InternetAvailable() override { return online; }
  // Waits run the event loop, as the window's do: a stop signal and the receiver's bytes are
  // taken while an upload is under way.
  void ProcessEvents() override;
  bool Wait(const std::function<bool()>& done, int timeoutMs) override;
};

// The session for the run: connected by Start, closed when the run ends.
class Publishing {
 public:
  Publishing(Molvar& m, LivePlatform& platform) : m_(m), platform_(platform) {}
  ~Publishing();
  Publishing(const Publishing&) = delete;
  Publishing& operator=(const Publishing&) = delete;
  // Applies the settings and logs in; the error text when the server cannot be used.
  std::string Start(const PublishOptions& options);

 private:
  Molvar& m_;
  LivePlatform& platform_;
  std::unique_ptr<CurlFtpClient> client_;  // made only when publishing is asked for
  bool started_ = false;
};

}  // namespace molvar
