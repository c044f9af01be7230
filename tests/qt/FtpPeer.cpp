#include "qt/FtpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace molvar::testing {
namespace {

constexpr int kStartTimeoutMs = 15000;

std::string Python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

std::string Script() { return std::string(MOLVAR_SOURCE_DIR) + "/tests/qt/ftp_server.py"; }

// A socket bound to a free loopback port.
int BoundSocket(int& port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(s);
    throw std::runtime_error("bind");
  }
  socklen_t length = sizeof address;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return s;
}

}  // namespace

FtpPeer::FtpPeer(FtpPeerOptions options) : options_(std::move(options)) { Start(0); }

FtpPeer::~FtpPeer() { Stop(); }

void FtpPeer::Start(int port) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> args = {Python(), Script(), "--port", std::to_string(port), "--home", Home(),
                                    "--user", kUser, "--password", kPassword, "--log",
                                    (logFolder_.path() / "commands.log").string()};
  if (options_.refuseUploads) args.push_back("--refuse-stor");
  if (!options_.certificate.empty()) args.insert(args.end(), {"--cert", options_.certificate});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  pid_ = pid;
  // The first line tells the port; a server that does not start in time fails the test.
  std::string line;
  pollfd p{out[0], POLLIN, 0};
  while (line.find('\n') == std::string::npos && ::poll(&p, 1, kStartTimeoutMs) > 0) {
    char buffer[64];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  if (!line.starts_with("PORT ")) {
    Stop();
    throw std::runtime_error("the FTP server did not start: " + line);
  }
  port_ = std::stoi(line.substr(5));
}

void FtpPeer::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void FtpPeer::Restart() {
  const int port = port_;
  Stop();
  Start(port);
}

std::vector<std::string> FtpPeer::Commands() const {
  std::ifstream in(logFolder_.path() / "commands.log");
  std::vector<std::string> commands;
  for (std::string line; std::getline(in, line);) commands.push_back(line);
  return commands;
}

std::string FtpPeer::CommandText() const {
  std::string text;
  for (const std::string& c : Commands()) text += c + "\n";
  return text;
}

SilentListener::SilentListener() {
  socket_ = BoundSocket(port_);
  ::listen(socket_, 4);  // the kernel completes connections; nobody ever answers them
}

SilentListener::~SilentListener() { ::close(socket_); }

int ClosedPort() {
  int port = 0;
  ::close(BoundSocket(port));
  return port;
}

}  // namespace molvar::testing
