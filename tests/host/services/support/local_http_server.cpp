#include "local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace pagewell::services::testing {

LocalHttpServer::LocalHttpServer() {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { accept_loop(); });
}

LocalHttpServer::~LocalHttpServer() {
  shutdown(listener_, SHUT_RDWR);
  thread_.join();
  close(listener_);
}

void LocalHttpServer::serve(const std::string& path, std::string body) {
  std::lock_guard lock(mutex_);
  bodies_[path] = std::move(body);
}

std::string LocalHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LocalHttpServer::requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto count = counts_.find(path);
  return count == counts_.end() ? 0 : count->second;
}

void LocalHttpServer::accept_loop() {
  while (true) {
    int client = accept(listener_, nullptr, nullptr);
    if (client < 0) {
      return;
    }
    answer(client);
    close(client);
  }
}

void LocalHttpServer::answer(int client) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    ssize_t read_bytes = recv(client, buffer, sizeof buffer, 0);
    if (read_bytes <= 0) {
      return;
    }
    request.append(buffer, static_cast<std::size_t>(read_bytes));
  }
  std::size_t path_start = request.find(' ') + 1;
  std::string path = request.substr(path_start, request.find(' ', path_start) - path_start);
  std::string response;
  {
    std::lock_guard lock(mutex_);
    ++counts_[path];
    auto body = bodies_.find(path);
    const std::string& text = body == bodies_.end() ? std::string() : body->second;
    response = std::string(body == bodies_.end() ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK") +
               "\r\nContent-Length: " + std::to_string(text.size()) +
               "\r\nConnection: close\r\n\r\n" + text;
  }
  std::size_t sent = 0;
  while (sent < response.size()) {
    ssize_t written = send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
    if (written <= 0) {
      return;
    }
    sent += static_cast<std::size_t>(written);
  }
}

}  // namespace pagewell::services::testing
