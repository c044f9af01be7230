/*
 * Runs one HTTP or HTTPS GET per Start on a jthread the client owns, with a fresh easy handle each
 * time. libcurl's callbacks share a Transfer: they fill body_ up to a size cap, pick up
 * Retry-After, and end the transfer once the stop token is set. Start ends any earlier request
 * before it resets the results. The worker writes status_, body_, error_ and retryAfter_, and only
 * then stores done_ with release, which Done() pairs with an acquire load.
 */
#include "qt/CurlHttpClient.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "core/Text.h"

namespace molvar {
namespace {

// Per-request state for the callbacks. body refers to the client's body_, so chunks land there
// directly; tooLarge records that the size cap aborted the transfer; retryAfter stays -1 when no
// usable header came.
struct Transfer {
  std::stop_token stop;
  std::string& body;
  std::size_t maxBody;
  bool tooLarge = false;
  int retryAfter = -1;
};

// Refuses any chunk that would pass maxBody: with 4 MiB (4,194,304) and 4,194,000 bytes held, a
// 500-byte chunk gives 4,194,500, so it returns 0 and libcurl ends with a write error.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t.body.size() + n > t.maxBody) {
    t.tooLarge = true;
    return 0;  // aborts the transfer with a write error
  }
  t.body.append(data, n);
  return n;
}

// Retry-After in seconds; the HTTP-date form is left to the caller's default. A redirect's
// headers come before the final response's: each status line starts the count afresh.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  // A header line arrives with its CR LF still on, which is stripped before matching.
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (StartsWith(line, "HTTP/")) t.retryAfter = -1;
  constexpr std::string_view kName = "retry-after:";
  // The name matches in any case, and at least one character must follow the colon.
  if (line.size() > kName.size() && EqualsNoCase(line.substr(0, kName.size()), kName)) {
    const std::string_view value = Trim(line.substr(kName.size()));
    // Only one to nine digits are taken, so atoi cannot overflow an int (999,999,999 fits); any
    // other value leaves the previous one.
    if (!value.empty() && value.size() <= 9 && value.find_first_not_of("0123456789") == std::string_view::npos) {
      t.retryAfter = std::atoi(std::string(value).c_str());
    }
  }
  // Returning less than the full count would make libcurl abort the transfer.
  return size * count;
}

// A nonzero return aborts with CURLE_ABORTED_BY_CALLBACK, so Cancel's stop request ends the
// transfer at the next progress call; it runs only because NOPROGRESS is set to 0.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stop.stop_requested() ? 1 : 0;
}

// tooLarge is tested first because the size abort comes back as a write error, which would
// otherwise get libcurl's generic text.
std::string ErrorText(CURLcode code, const Transfer& t, long maxBodyMiB) {
  if (t.tooLarge) return "the page is larger than " + std::to_string(maxBodyMiB) + " MiB";
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST: return "the server's name is unknown";
    case CURLE_COULDNT_CONNECT: return "the server cannot be reached";
    case CURLE_OPERATION_TIMEDOUT: return "the server did not answer in time";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return "the connection closed before the whole page came";
    case CURLE_TOO_MANY_REDIRECTS: return "too many redirections";
    case CURLE_ABORTED_BY_CALLBACK: return "cancelled";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION: return "the secure connection failed";
    default: return curl_easy_strerror(code);
  }
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

}  // namespace

CurlHttpClient::CurlHttpClient(std::string version, HttpLimits limits)
    : userAgent_("Molvar/" + std::move(version)), limits_(limits) {
  // Paired with curl_global_cleanup in the destructor.
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

CurlHttpClient::~CurlHttpClient() {
  // The worker is joined first, so no transfer is running when the library is cleaned up.
  Cancel();
  curl_global_cleanup();
}

void CurlHttpClient::Cancel() {
  if (worker_.joinable()) {
    // The stop request reaches OnProgress; join then blocks until Run has returned.
    worker_.request_stop();
    worker_.join();
  }
}

void CurlHttpClient::Start(const std::string& url) {
  // The old worker must be gone before the fields it writes are reset.
  Cancel();
  status_ = 0;
  body_.clear();
  error_.clear();
  retryAfter_ = -1;
  // Set false before the thread exists, so Done() cannot report the new request finished early.
  done_.store(false, std::memory_order_release);
  // The URL is copied into the lambda, since the caller's string may not outlive the request.
  worker_ = std::jthread([this, url](std::stop_token stop) { Run(stop, url); });
}

void CurlHttpClient::Run(std::stop_token stop, std::string url) {
  Transfer t{stop, body_, limits_.maxBodyBytes};
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  // Even this failure stores done_, so a caller polling Done() is not left waiting.
  if (!curl) {
    error_ = "the HTTP library cannot start";
    done_.store(true, std::memory_order_release);
    return;
  }
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, userAgent_.c_str());
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits_.maxRedirects);
  // Both the first request and every redirect are limited to HTTP and HTTPS.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  const CURLcode code = curl_easy_perform(c);
  long status = 0;
  // Read even after a failure; it stays 0 when no response arrived.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  status_ = static_cast<int>(status);
  retryAfter_ = t.retryAfter;
  if (code != CURLE_OK) {
    // The shift turns bytes into whole MiB: the default 4 << 20 gives 4.
    error_ = ErrorText(code, t, static_cast<long>(limits_.maxBodyBytes >> 20));
    body_.clear();  // half a page is no page
  }
  // Stored last, after every result, so a reader that sees true also sees the results.
  done_.store(true, std::memory_order_release);
}

}  // namespace molvar
