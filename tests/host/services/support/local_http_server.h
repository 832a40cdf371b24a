#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace pagewell::services::testing {

/// A static HTTP/1.1 server on 127.0.0.1 with a free port, counting the requests per path.
class LocalHttpServer {
 public:
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  /// Serves `body` with status 200 at `path`; other paths answer 404.
  void serve(const std::string& path, std::string body);
  /// "http://127.0.0.1:<port>" followed by the path.
  std::string url(const std::string& path) const;
  /// How many requests asked for the path so far.
  int requests(const std::string& path) const;

 private:
  void accept_loop();
  void answer(int client);

  int listener_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> bodies_;
  std::map<std::string, int> counts_;
  std::thread thread_;
};

}  // namespace pagewell::services::testing
