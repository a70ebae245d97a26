// A small HTTP/1.1 server for download tests: bound to 127.0.0.1 on a port the system picks, serving
// fixed answers by path from a thread of its own, one connection at a time. Nothing leaves the machine.
//
//   LocalHttpServer server({{"/banner.png", LocalHttpServer::Png(bytes)}});
//   rt::HttpDownload download(server.Url("/banner.png"));
//
// Every wait is bounded: the server polls with short time-outs, stops when it is destroyed, and a
// stalled answer waits at most until then (or until the client hangs up).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class LocalHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Without a Content-Length the body ends when the connection closes.
    bool contentLength = true;
    // Sends the headers, then nothing until the client hangs up or the server stops.
    bool stall = false;
  };

  static Reply Ok(std::string body, std::string type) {
    Reply reply;
    reply.body = std::move(body);
    reply.headers = {{"Content-Type", std::move(type)}};
    return reply;
  }
  static Reply Stalled() {
    Reply reply;
    reply.stall = true;
    return reply;
  }
  static Reply Redirect(std::string location, int status = 302) {
    Reply reply;
    reply.status = status;
    reply.headers = {{"Location", std::move(location)}};
    return reply;
  }

  explicit LocalHttpServer(std::map<std::string, Reply> routes) : routes_(std::move(routes)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }

  ~LocalHttpServer() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }

  bool listening() const { return port_ != 0; }
  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Requests whose head was read, in order of arrival.
  int requests() const { return requests_.load(); }
  // Stalled answers whose client hung up before the server stopped.
  int hangUps() const { return hangUps_.load(); }

 private:
  static constexpr int kPollMillis = 20;

  void Serve() {
    while (!stop_.load()) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, kPollMillis) <= 0) continue;
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      Answer(connection);
      ::close(connection);
    }
  }

  // Bytes until the end of the request's head, or "" when none comes before the server stops.
  std::string ReadHead(int connection) {
    std::string head;
    char buffer[1024];
    while (!stop_.load() && head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
      pollfd readable{connection, POLLIN, 0};
      if (::poll(&readable, 1, kPollMillis) <= 0) continue;
      const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) return "";
      head.append(buffer, std::size_t(got));
    }
    return head;
  }

  static std::string PathOf(const std::string& head) {
    const std::size_t start = head.find(' ');
    const std::size_t end = start == std::string::npos ? start : head.find(' ', start + 1);
    return end == std::string::npos ? "" : head.substr(start + 1, end - start - 1);
  }

  void Answer(int connection) {
    const std::string head = ReadHead(connection);
    if (head.empty()) return;
    ++requests_;
    const auto route = routes_.find(PathOf(head));
    Reply notFound;
    notFound.status = 404;
    notFound.body = "no such page";
    const Reply& reply = route == routes_.end() ? notFound : route->second;
    std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\nConnection: close\r\n";
    for (const auto& [name, value] : reply.headers) text += name + ": " + value + "\r\n";
    if (reply.contentLength && !reply.stall) text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    text += "\r\n";
    if (!Send(connection, text)) return;
    if (reply.stall) return WaitForHangUp(connection);
    // In pieces, so that a client that stops reading midway is seen to.
    for (std::size_t at = 0; at < reply.body.size(); at += 4096)
      if (!Send(connection, reply.body.substr(at, 4096))) return;
  }

  bool Send(int connection, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size() && !stop_.load()) {
      pollfd writable{connection, POLLOUT, 0};
      if (::poll(&writable, 1, kPollMillis) <= 0) continue;
      const ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += std::size_t(n);
    }
    return sent == bytes.size();
  }

  void WaitForHangUp(int connection) {
    char buffer[256];
    while (!stop_.load()) {
      pollfd readable{connection, POLLIN, 0};
      if (::poll(&readable, 1, kPollMillis) <= 0) continue;
      if (::recv(connection, buffer, sizeof buffer, 0) <= 0) {
        ++hangUps_;
        return;
      }
    }
  }

  std::map<std::string, Reply> routes_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> hangUps_{0};
  std::thread thread_;
};
