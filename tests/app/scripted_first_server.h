//===- tests/app/scripted_first_server.h - A server that acts mid-lookup --*- C++ -*-===//
//
// A CDDB server on a loopback port that answers the status command, and
// answers a query with 202 (no match) only after running a callback: the
// test uses it to change the disc in the drive between the first server's
// query and the second server's attempt, so that it can see the second
// attempt read the table of contents afresh. Records each request line.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brisko::test {

class ScriptedFirstServer {
public:
  explicit ScriptedFirstServer(std::function<void()> onQuery) : m_onQuery(std::move(onQuery)) {
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(m_listener, 8) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }

  ~ScriptedFirstServer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) close(m_listener);
  }

  ScriptedFirstServer(const ScriptedFirstServer&) = delete;
  ScriptedFirstServer& operator=(const ScriptedFirstServer&) = delete;

  int port() const { return m_port; }

  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
  }

private:
  void Serve() {
    while (!m_stop) {
      pollfd waiting{m_listener, POLLIN, 0};
      if (poll(&waiting, 1, 50) <= 0) continue;
      const int peer = accept(m_listener, nullptr, nullptr);
      if (peer < 0) continue;
      Answer(peer);
      close(peer);
    }
  }

  void Answer(int peer) {
    std::string request;
    char chunk[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd readable{peer, POLLIN, 0};
      // Ends when the request comes; the ceiling is for a client that
      // never sends, and generous for one slowed by a sanitizer and load.
      if (poll(&readable, 1, 120000) <= 0) return;
      const ssize_t got = recv(peer, chunk, sizeof chunk, 0);
      if (got <= 0) return;
      request.append(chunk, static_cast<std::size_t>(got));
    }
    const std::string line = request.substr(0, request.find("\r\n"));
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_requests.push_back(line);
    }
    std::string body;
    if (line.find("?cmd=stat&") != std::string::npos) {
      body = "210 OK, status information follows (until terminating `.')\r\n"
             "Server status:\r\n    current proto: 4\r\n.\r\n";
    } else if (line.find("?cmd=cddb+query+") != std::string::npos) {
      m_onQuery();
      body = "202 No match found.\r\n";
    } else {
      body = "500 Unrecognized command.\r\n";
    }
    const std::string response = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
    send(peer, response.data(), response.size(), MSG_NOSIGNAL);
  }

  int m_listener = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::function<void()> m_onQuery;
  std::mutex m_mutex;
  std::vector<std::string> m_requests;
  std::thread m_thread;
};

} // namespace brisko::test
