/*
 * Runs FTP, FTPS and SFTP commands through libcurl on a single worker thread. Execute stores the
 * command text under the mutex and wakes WorkerLoop, which copies the settings and hands both to
 * Run; Run pushes state codes, the last error and the listing into members that the caller reads
 * under the same mutex. A Session owns one curl easy handle, whose connection curl keeps between
 * transfers, and the session's current folder. Each command becomes one curl transfer with an
 * absolute URL. A session is dropped when the server settings change, when its login fails, or on
 * CLOSE.
 */
#include "qt/CurlFtpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "core/OutputFile.h"
#include "core/Text.h"
#include "net/FtpCommand.h"

namespace molvar {
namespace {

// A listing larger than this is cut: the window shows names, not archives.
constexpr std::size_t kListingLimit = 16u << 20;

// Cleanup ends the handle's connections; destroying a Session with this handle is how CLOSE logs
// out.
struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Rounds milliseconds up to whole seconds for curl options that take seconds, and never goes below
// 1: 1500 gives 2, and 0 or a negative value gives 1.
long Seconds(int ms) { return ms <= 0 ? 1 : (ms + 999) / 1000; }

// An absolute folder path with "." and ".." worked out, ending in "/".
std::string NormalFolder(std::string_view path) {
  // The steps kept so far, as views into `path`; "." and empty steps add nothing, and ".." drops
  // the last kept step. For example, "/pub/./a/../b" gives "/pub/b/", "/../x" gives "/x/" and ""
  // gives "/".
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const std::size_t end = path.find('/');
    const std::string_view part = path.substr(0, end);
    path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string folder = "/";
  for (std::string_view part : parts) folder.append(part).append("/");
  return folder;
}

// Passed to curl's write, read, header and progress callbacks.
struct Transfer {
  // At most one of text, download and upload is set for a transfer; lastReply and abort always
  // point into the Session that runs it.
  std::string* text = nullptr;     // listing being received
  OutputFile* download = nullptr;  // file being received
  std::FILE* upload = nullptr;     // file being sent
  std::string* lastReply = nullptr;
  const std::atomic<bool>* abort = nullptr;
};

// Returning fewer bytes than were offered makes curl fail the transfer, so a listing that would
// pass kListingLimit ends the DIR with an error. Bytes with no target set are accepted and
// dropped.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t.download != nullptr) {
    t.download->Raw(std::string_view(data, n));
  } else if (t.text != nullptr) {
    if (t.text->size() + n > kListingLimit) return 0;
    t.text->append(data, n);
  }
  return n;
}

// Returning 0 at end of file ends the upload; a read error aborts it instead of sending a short
// file.
size_t ReadBody(char* buffer, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = std::fread(buffer, 1, size * count, t.upload);
  if (n == 0 && std::ferror(t.upload)) return CURL_READFUNC_ABORT;
  return n;
}

// The server's reply lines come here; the last one explains a failure.
size_t HeaderLine(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // Only reply lines that start with a digit and have at least 4 characters, such as "550 No such
  // file", are kept, so PerformOnce can cut the code and its blank at offset 4.
  if (line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0]))) *t.lastReply = std::string(line);
  return n;
}

// A nonzero result makes curl abort the running transfer; abort_ is set by the client's
// destructor.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->abort->load() ? 1 : 0;
}

// Connection faults after which one fresh connection is tried: the server closed an idle session.
bool ConnectionLost(CURLcode result) {
  return result == CURLE_SEND_ERROR || result == CURLE_RECV_ERROR || result == CURLE_GOT_NOTHING ||
         result == CURLE_WEIRD_SERVER_REPLY || result == CURLE_FTP_WEIRD_PASV_REPLY ||
         result == CURLE_FTP_CANT_GET_HOST;
}

}  // namespace

// One logged-in session: the handle with its connection, and the session's folder.
class CurlFtpClient::Session {
 public:
  explicit Session(FtpSessionSettings settings, const std::atomic<bool>& abort)
      : settings_(std::move(settings)), abort_(abort), handle_(curl_easy_init()) {}

  // Compares every setting except the time-out, which SetTimeout updates in place, so changing
  // only the time-out keeps the logged-in session.
  bool SameServer(const FtpSessionSettings& s) const {
    return s.protocol == settings_.protocol && s.host == settings_.host && s.port == settings_.port &&
           s.user == settings_.user && s.password == settings_.password && s.caFile == settings_.caFile;
  }
  void SetTimeout(int ms) { settings_.requestTimeoutMs = ms; }
  // Login is the only place that sets folder_, so an empty folder means not yet logged in.
  bool LoggedIn() const { return !folder_.empty(); }
  const std::string& Folder() const { return folder_; }
  bool Sftp() const { return settings_.protocol == FtpProtocol::Sftp; }

  struct Result {
    bool ok = false;
    int code = 0;
    std::string info;
  };

  // The first command of a session logs in and learns the folder it starts in.
  Result Login() {
    Transfer t;
    // NOBODY makes the request log in without listing anything. retry is false, so a failed login
    // is never tried a second time.
    Result r = Perform(FolderUrl("/"), t, [](CURL* h) { curl_easy_setopt(h, CURLOPT_NOBODY, 1L); }, false);
    if (!r.ok) return r;
    char* entry = nullptr;
    // The folder the server put the login in; "/" is used when curl did not learn one.
    curl_easy_getinfo(handle_.get(), CURLINFO_FTP_ENTRY_PATH, &entry);
    folder_ = NormalFolder(entry != nullptr ? entry : "/");
    return r;
  }

  std::string Resolve(std::string_view name) const {
    // A relative name is joined to the current folder: folder "/pub/" and "a.txt" give
    // "/pub/a.txt".
    return name.starts_with('/') ? std::string(name) : folder_ + std::string(name);
  }

  Result ChangeFolder(const std::string& name) {
    // folder_ changes only after the server accepted the target, so a failed CD leaves the session
    // where it was.
    const std::string target = NormalFolder(Resolve(name));
    Transfer t;
    Result r = Perform(FolderUrl(target), t, [](CURL* h) { curl_easy_setopt(h, CURLOPT_NOBODY, 1L); });
    if (r.ok) folder_ = target;
    return r;
  }

  Result List(std::string& listing) {
    Transfer t;
    t.text = &listing;
    return Perform(FolderUrl(folder_), t, [](CURL*) {});
  }

  Result Upload(const std::string& local, const std::string& remote) {
    const std::string path = Resolve(remote);
    // Retried through WithRetry instead of Perform, so every attempt reopens the local file from
    // its start rather than sending on from where the lost attempt stopped.
    return WithRetry([&](bool fresh) {
      std::unique_ptr<std::FILE, FileCloser> file(std::fopen(local.c_str(), "rb"));
      if (!file) return Result{false, 0, "Cannot open " + local + ": " + std::strerror(errno)};
      std::error_code ec;
      const auto size = std::filesystem::file_size(local, ec);
      Transfer t;
      t.upload = file.get();
      return Perform(
          FileUrl(path), t,
          [&](CURL* h) {
            curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
            // The size is given only when it could be read; otherwise the upload goes without it.
            if (!ec) curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
          },
          false, fresh);
    });
  }

  Result Download(const std::string& remote, const std::string& local) {
    const std::string path = Resolve(remote);
    OutputFile out;
    try {
      // Open's exceptions become a failed result, so the worker reports them like any server
      // error.
      out.Open(local);
    } catch (const std::exception& e) {
      return {false, 0, e.what()};
    }
    Transfer t;
    t.download = &out;
    Result r = Perform(FileUrl(path), t, [](CURL*) {});
    if (!r.ok) {
      // A failed transfer leaves its output to Abandon instead of Close; a failing Close also ends
      // as a failed result.
      out.Abandon();
      return r;
    }
    try {
      out.Close();
    } catch (const std::exception& e) {
      return {false, 0, e.what()};
    }
    return r;
  }

  // Commands without a transfer: sent after the login, the names made absolute.
  Result Quote(const std::vector<std::string>& commands) {
    // curl_slist_append returns the list's head, or null with the old list left intact. release
    // then reset moves ownership to the returned head without freeing it, and on failure the old
    // list is still owned and freed on return.
    Slist list;
    for (const std::string& c : commands) {
      curl_slist* grown = curl_slist_append(list.get(), c.c_str());
      if (grown == nullptr) return {false, 0, "Out of memory"};
      (void)list.release();
      list.reset(grown);
    }
    Transfer t;
    return Perform(FolderUrl(folder_), t, [&](CURL* h) {
      curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
      // The quoted commands run after the login, before a transfer with no body; PerformOnce
      // clears CURLOPT_QUOTE afterwards because this list is freed when Quote returns.
      curl_easy_setopt(h, CURLOPT_QUOTE, list.get());
    });
  }

  // A name as the server's quoted commands take it (SFTP's need quotes around blanks).
  std::string QuotedPath(std::string_view name) const {
    const std::string path = Resolve(name);
    return Sftp() ? "\"" + path + "\"" : path;
  }

 private:
  std::string Base() const {
    const char* scheme = Sftp() ? "sftp://" : "ftp://";
    std::string url = scheme + settings_.host;
    // With port 0 the URL has no port, so curl uses the scheme's own.
    if (settings_.port > 0) url += ":" + std::to_string(settings_.port);
    return url;
  }
  // Percent-escapes each path step but keeps the slashes: "my dir/a b" becomes "my%20dir/a%20b".
  // Empty steps are dropped, so "a//b" gives "a/b", and a step whose escape fails is left out.
  std::string Escaped(std::string_view path) const {
    std::string out;
    while (!path.empty()) {
      const std::size_t end = path.find('/');
      const std::string_view part = path.substr(0, end);
      if (!part.empty()) {
        char* e = curl_easy_escape(handle_.get(), part.data(), static_cast<int>(part.size()));
        if (e != nullptr) out += e;
        curl_free(e);
      }
      if (end == std::string_view::npos) break;
      out += '/';
      path.remove_prefix(end + 1);
    }
    return out;
  }
  // FTP paths in a URL are relative to the login folder; "%2F" makes the first step the root.
  std::string AbsoluteUrl(std::string_view path) const {
    const std::string_view rest = path.substr(path.starts_with('/') ? 1 : 0);
    return Base() + (Sftp() ? "/" : "/%2F") + Escaped(rest);
  }
  std::string FolderUrl(const std::string& folder) const {
    if (folder == "/" && !LoggedIn()) return Base() + "/";  // the login itself stays where it lands
    std::string url = AbsoluteUrl(folder);
    if (!url.ends_with('/')) url += '/';
    return url;
  }
  std::string FileUrl(const std::string& path) const { return AbsoluteUrl(path); }

  template <typename Attempt>
  Result WithRetry(Attempt attempt) {
    Result r = attempt(false);
    // The second attempt runs only when PerformOnce marked the first as a lost reused connection,
    // and it forces a new one.
    if (!r.ok && lostConnection_) r = attempt(true);
    return r;
  }

  Result Perform(const std::string& url, Transfer& t, const std::function<void(CURL*)>& configure,
                 bool retry = true, bool fresh = false) {
    Result r = PerformOnce(url, t, configure, fresh);
    if (!r.ok && retry && lostConnection_) {
      // The partial listing of the lost attempt is dropped so the retry does not add to it.
      if (t.text != nullptr) t.text->clear();
      r = PerformOnce(url, t, configure, true);
    }
    return r;
  }

  Result PerformOnce(const std::string& url, Transfer& request, const std::function<void(CURL*)>& configure,
                     bool fresh) {
    CURL* h = handle_.get();
    if (h == nullptr) return {false, 0, "Cannot start a transfer"};
    // The reset clears every option, so each transfer sets all of them again below.
    curl_easy_reset(h);  // keeps the connection
    // curl keeps these pointers until the next reset (the QUIT of the handle's end included), so
    // they live as long as the session.
    lastReply_.clear();
    error_[0] = 0;
    transfer_ = request;
    transfer_.lastReply = &lastReply_;
    transfer_.abort = &abort_;
    Transfer& t = transfer_;
    char* error = error_;
    const std::string& lastReply = lastReply_;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_USERNAME, settings_.user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, settings_.password.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    // The connect time-out is in milliseconds; the reply and stall limits take Seconds of it, so
    // 60000 gives 60 seconds.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.requestTimeoutMs));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, Seconds(settings_.requestTimeoutMs));
    // A transfer that moves nothing for the time-out ends; a slow but moving one goes on.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, Seconds(settings_.requestTimeoutMs));
    curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 1L);  // passive mode
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadBody);
    curl_easy_setopt(h, CURLOPT_READDATA, &t);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, HeaderLine);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    if (fresh) curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    if (settings_.protocol == FtpProtocol::ExplicitTls) {
      // With CURLUSESSL_ALL, curl fails the transfer unless both control and data connections use
      // TLS.
      curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    }
    if (!settings_.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, settings_.caFile.c_str());
    if (Sftp()) {
      curl_easy_setopt(h, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD));
      // The server's key must be known: the user's known_hosts, as ssh keeps it.
      if (const char* home = std::getenv("HOME"); home != nullptr) {
        knownHosts_ = std::string(home) + "/.ssh/known_hosts";
        curl_easy_setopt(h, CURLOPT_SSH_KNOWNHOSTS, knownHosts_.c_str());
      }
    }
    configure(h);
    const CURLcode result = curl_easy_perform(h);
    // Clears the quote list and the transfer pointers, which point at data that ends when the
    // calling method returns.
    curl_easy_setopt(h, CURLOPT_QUOTE, nullptr);
    transfer_.text = nullptr;
    transfer_.download = nullptr;
    transfer_.upload = nullptr;
    long connects = 0;
    curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &connects);
    // A connection counts as lost only when the transfer made no new connection (so it reused
    // one), was not already fresh, and failed with a ConnectionLost code. A fresh attempt never
    // sets it, so there is at most one retry.
    lostConnection_ = result != CURLE_OK && connects == 0 && !fresh && ConnectionLost(result);
    if (result == CURLE_OK) return {true, 0, {}};
    long code = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    Result r{false, static_cast<int>(code), {}};
    // A refusal is the server's last reply; anything else (a connection, a time-out, TLS) is
    // curl's own description.
    if (code >= 400 && lastReply.size() >= 4) {
      r.info = std::string(Trim(std::string_view(lastReply).substr(4)));
    } else {
      r.code = 0;
      r.info = error[0] != 0 ? error : curl_easy_strerror(result);
    }
    return r;
  }

  FtpSessionSettings settings_;
  const std::atomic<bool>& abort_;
  CurlHandle handle_;
  std::string folder_;  // absolute, ending in "/"; empty before the login
  std::string knownHosts_;
  bool lostConnection_ = false;
  Transfer transfer_;
  std::string lastReply_;
  char error_[CURL_ERROR_SIZE] = {};
};

CurlFtpClient::CurlFtpClient() {
  // The global init runs before the worker can create any handle; the destructor cleans up only
  // after the session is gone.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  worker_ = std::thread([this] { WorkerLoop(); });
}

// stopping_ is set under the mutex so the worker's wait sees it. abort_ stops a running transfer
// at its next progress callback. The join comes before session_.reset() so the worker is done with
// the session, and the global cleanup comes last.
CurlFtpClient::~CurlFtpClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  abort_ = true;
  wake_.notify_all();
  worker_.join();
  session_.reset();
  curl_global_cleanup();
}

// Asks the libcurl loaded at run time: TLS needs SSL support, and SFTP needs "sftp" in its
// protocol list. Without version info only plain FTP is offered.
bool CurlFtpClient::LibraryOffers(FtpProtocol protocol) {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  if (info == nullptr) return protocol == FtpProtocol::Plain;
  switch (protocol) {
    case FtpProtocol::Plain:
      return true;
    case FtpProtocol::ExplicitTls:
      return (info->features & CURL_VERSION_SSL) != 0;
    case FtpProtocol::Sftp:
      for (const char* const* p = info->protocols; p != nullptr && *p != nullptr; ++p) {
        if (std::strcmp(*p, "sftp") == 0) return true;
      }
      return false;
  }
  return false;
}

void CurlFtpClient::SetSettings(const FtpSessionSettings& settings) {
  std::lock_guard lock(mutex_);
  settings_ = settings;
}

void CurlFtpClient::Execute(std::string_view command) {
  std::lock_guard lock(mutex_);
  // executing_ is set before the worker wakes, so StillExecuting is true as soon as Execute
  // returns.
  if (executing_.load() || stopping_) return;
  executing_.store(true, std::memory_order_release);
  pending_ = std::string(command);
  wake_.notify_all();
}

std::vector<int> CurlFtpClient::TakeStateChanges() {
  std::lock_guard lock(mutex_);
  std::vector<int> states;
  // The swap hands over the queued states and empties the queue in one locked step.
  states.swap(states_);
  return states;
}

int CurlFtpClient::ResponseCode() {
  std::lock_guard lock(mutex_);
  return responseCode_;
}

std::string CurlFtpClient::ResponseInfo() {
  std::lock_guard lock(mutex_);
  return responseInfo_;
}

std::string CurlFtpClient::GetChunk(std::size_t size) {
  std::lock_guard lock(mutex_);
  // listingRead_ is the offset already handed out; SetListing resets it to 0.
  if (listingRead_ >= listing_.size()) return {};
  std::string chunk = listing_.substr(listingRead_, size);
  listingRead_ += chunk.size();
  return chunk;
}

void CurlFtpClient::Report(int state) {
  std::lock_guard lock(mutex_);
  states_.push_back(state);
}

void CurlFtpClient::Fail(int code, std::string info) {
  std::lock_guard lock(mutex_);
  responseCode_ = code;
  responseInfo_ = std::move(info);
  states_.push_back(kFtpError);
}

void CurlFtpClient::SetListing(std::string listing) {
  std::lock_guard lock(mutex_);
  listing_ = std::move(listing);
  listingRead_ = 0;
}

void CurlFtpClient::WorkerLoop() {
  for (;;) {
    std::string command;
    FtpSessionSettings settings;
    {
      std::unique_lock lock(mutex_);
      // The settings are copied under the lock, so SetSettings during a command applies from the
      // next command.
      wake_.wait(lock, [&] { return stopping_ || pending_.has_value(); });
      if (stopping_) break;
      command = std::move(*pending_);
      pending_.reset();
      settings = settings_;
    }
    try {
      Run(command, settings);
    } catch (const std::exception& e) {
      // An exception from Run becomes an error state with code 0, so the caller never waits on a
      // command that died.
      Fail(0, e.what());
    }
    // Cleared only after Run has queued its states, so once StillExecuting is false every state of
    // the command can be taken.
    executing_.store(false, std::memory_order_release);
  }
}

void CurlFtpClient::Run(const std::string& text, const FtpSessionSettings& settings) {
  // Each command starts with an empty listing, so GetChunk returns only what the last successful
  // DIR produced.
  SetListing({});
  const FtpCommand command = ParseFtpCommand(text);
  if (command.verb == "CLOSE") {
    if (session_) {
      Report(kFtpDisconnecting);
      session_.reset();  // the handle's end sends QUIT
      Report(kFtpDisconnected);
    }
    return;
  }
  if (session_ && !session_->SameServer(settings)) session_.reset();
  if (!session_) session_ = std::make_unique<Session>(settings, abort_);
  // Applies the time-out to a reused session too.
  session_->SetTimeout(settings.requestTimeoutMs);
  using Result = Session::Result;
  if (!session_->LoggedIn()) {
    Report(kFtpConnecting);
    const Result login = session_->Login();
    if (!login.ok) {
      // A failed login drops the session, so the next command connects and logs in again.
      session_.reset();
      Fail(login.code, login.info);
      return;
    }
    Report(kFtpConnected);
  }
  Session& s = *session_;
  const bool sftp = s.Sftp();
  Result r;
  std::string listing;
  if (command.verb == "DIR") {
    r = s.List(listing);
    if (r.ok) SetListing(ListingEntries(listing));
  } else if (command.verb == "CD") {
    r = s.ChangeFolder(command.first);
  } else if (command.verb == "PUT") {
    Report(kFtpTransferring);
    r = s.Upload(command.first, command.second);
  } else if (command.verb == "GET") {
    Report(kFtpTransferring);
    r = s.Download(command.first, command.second);
  } else if (command.verb == "MKDIR") {
    // For example, FTP sends "MKD /pub/new" and SFTP sends "mkdir \"/pub/new\"".
    r = s.Quote({(sftp ? "mkdir " : "MKD ") + s.QuotedPath(command.first)});
  } else if (command.verb == "RMDIR") {
    r = s.Quote({(sftp ? "rmdir " : "RMD ") + s.QuotedPath(command.first)});
  } else if (command.verb == "DELETE") {
    r = s.Quote({(sftp ? "rm " : "DELE ") + s.QuotedPath(command.first)});
  } else if (command.verb == "RENAME") {
    if (sftp) {
      r = s.Quote({"rename " + s.QuotedPath(command.first) + " " + s.QuotedPath(command.second)});
    } else {
      // FTP renames with two commands in one quote list, RNFR then RNTO, on the same connection.
      r = s.Quote({"RNFR " + s.QuotedPath(command.first), "RNTO " + s.QuotedPath(command.second)});
    }
  } else {
    r = {false, 0, "Unknown command " + command.verb};
  }
  if (!r.ok) {
    Fail(r.code, r.info);
    return;
  }
  // Reached only on success; every failure has already queued kFtpError through Fail.
  Report(kFtpResponseCompleted);
}

}  // namespace molvar
