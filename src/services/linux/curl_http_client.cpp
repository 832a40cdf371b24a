#include "services/linux/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace pagewell::services {
namespace {

struct Body {
  std::string bytes;
  std::size_t max_bytes;
  bool too_large = false;
};

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  std::size_t length = size * count;
  if (body->bytes.size() + length > body->max_bytes) {
    body->too_large = true;
    return 0;
  }
  body->bytes.append(data, length);
  return length;
}

// A server that is down, unknown or silent is told apart from one that answers wrongly, in
// words for the person who asked.
bool is_unreachable(CURLcode status) {
  return status == CURLE_COULDNT_RESOLVE_HOST || status == CURLE_COULDNT_RESOLVE_PROXY ||
         status == CURLE_COULDNT_CONNECT || status == CURLE_OPERATION_TIMEDOUT ||
         status == CURLE_RECV_ERROR || status == CURLE_SEND_ERROR;
}

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

}  // namespace

Result<std::string> CurlHttpClient::get(const std::string& url, std::size_t max_bytes,
                                        std::chrono::seconds timeout) {
  if (auto allowed = check_update_url(url, transport_); !allowed) {
    return error_of(allowed);
  }
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    return Error{"cannot start an HTTP request"};
  }
  Body body{"", max_bytes};
  char error_text[CURL_ERROR_SIZE] = "";
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR,
                   transport_ == UpdateTransport::HttpsOnly ? "https" : "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(timeout.count()));
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT,
                   static_cast<long>(std::min(timeout, kConnectTimeout).count()));
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // A resolver that never answers is a silent server like any other: without this, a timed-out
  // request still waits for the system's lookup to give up, which with a search domain or a
  // second name server is twice the timeout or more.
  curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
  CURLcode status = curl_easy_perform(handle);
  if (body.too_large || status == CURLE_FILESIZE_EXCEEDED) {
    return Error{"the answer from " + url + " is larger than " + std::to_string(max_bytes) +
                 " bytes"};
  }
  if (is_unreachable(status)) {
    return Error{"cannot reach the update server"};
  }
  if (status != CURLE_OK) {
    return Error{"cannot fetch " + url + ": " +
                 (*error_text ? std::string(error_text) : curl_easy_strerror(status))};
  }
  return std::move(body.bytes);
}

}  // namespace pagewell::services
