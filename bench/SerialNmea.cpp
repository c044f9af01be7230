// NMEA through a pseudo-terminal into the real-time handlers, as a 115200-baud receiver sends it:
// 60 s of line time (691,200 characters) of RMC, GGA, GSA and GSV sentences, written by a thread
// as fast as the pty takes them and read by the Qt serial port on the event loop. Prints the
// reading thread's CPU time per sentence and per character, once storing every RMC fix (a
// nmea.kml rewrite each) and once every 10th.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "app/GpsHandlers.h"
#include "qt/QtSerialPort.h"
#include "state/Molvar.h"
#include "support/ScriptedPlatform.h"

namespace {

using namespace molvar;

constexpr std::size_t kLineChars = 115200 / 10 * 60;  // 10 bits a character on the line

std::string Sentence(const std::string& body) {
  int x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", x);
  return "$" + body + tail;
}

struct Stream {
  std::string bytes;
  int sentences = 0;
  int fixes = 0;
};

Stream MakeStream() {
  Stream s;
  while (s.bytes.size() < kLineChars) {
    const int i = s.fixes++;
    char time[16], lat[24];
    std::snprintf(time, sizeof time, "%02d%02d%02d.%d", (i / 36000) % 24, (i / 600) % 60, (i / 10) % 60, i % 10);
    std::snprintf(lat, sizeof lat, "4530.%04d", i % 10000);
    s.bytes += Sentence(std::string("GNRMC,") + time + ",A," + lat + ",N,07530.0000,W,12.5,45.0,081226,,,A");
    s.bytes += Sentence(std::string("GNGGA,") + time + "," + lat + ",N,07530.0000,W,1,12,0.8,120.5,M,-34.0,M,,");
    s.bytes += Sentence("GNGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.2,0.8,0.9");
    s.bytes += Sentence("GPGSV,3,1,12,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45");
    s.bytes += Sentence("GPGSV,3,2,12,05,40,083,46,06,17,308,41,07,07,344,39,08,22,228,45");
    s.bytes += Sentence("GPGSV,3,3,12,09,40,083,46,10,17,308,41,11,07,344,39,12,22,228,45");
    s.sentences += 6;
  }
  s.bytes += "$";  // the last sentence is processed when the next one starts
  return s;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void Run(const Stream& stream, int rate, const std::filesystem::path& folder) {
  termios raw{};
  cfmakeraw(&raw);
  int master = -1, slave = -1;
  char name[128] = {};
  if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
    std::perror("openpty");
    return;
  }
  ScriptedPlatform platform;
  Molvar m(platform, folder.string());
  QtSerialPort port;
  m.links.serial = &port;
  m.Gps.DevicePath = name;
  m.ProgramMode = kModeRealTimeNmea;
  m.BaudRateIndex = 5;
  m.frmMain.txtGErefresh.Text = std::to_string(rate);
  m.frmMain.chkDetailed.Value = 0;
  cmdConnect_Click(m, 1);
  const int32_t expected = stream.fixes / rate;
  const double cpuStart = ThreadCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  std::thread writer([&] {
    std::string_view rest = stream.bytes;
    while (!rest.empty()) {
      const ssize_t n = write(master, rest.data(), std::min<std::size_t>(rest.size(), 4096));
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
  });
  while (m.Track.PointCount < expected && wall.elapsed() < 600000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const double cpu = ThreadCpuSeconds() - cpuStart;
  writer.join();
  cmdConnect_Click(m, 1);
  close(master);
  close(slave);
  std::printf("store every %-2d RMC %6d sentences %8zu chars  %6d fixes stored  %7.3f s CPU  %6.2f us/sentence  %5.1f ns/char\n",
              rate, stream.sentences, stream.bytes.size(), m.Track.PointCount, cpu, cpu * 1e6 / stream.sentences,
              cpu * 1e9 / static_cast<double>(stream.bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "molvar-bench-serial";
  std::filesystem::create_directories(folder);
  const Stream stream = MakeStream();
  std::printf("NMEA through a pty, 60 s of a 115200-baud receiver (%d fixes a second):\n", stream.fixes / 60);
  Run(stream, 10, folder);
  Run(stream, 1, folder);
  return 0;
}
