#pragma once
// A web server on 127.0.0.1 for one test (data/web_test_server.py): it serves the files of a
// temporary folder and reports every request it receives.
#include "platform/child_process.h"
#include "temp_folder.h"

#include <chrono>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

#ifndef PELVANOR_WEB_TEST_SERVER
#error "PELVANOR_WEB_TEST_SERVER must name web_test_server.py"
#endif

class LocalWebServer {
public:
  LocalWebServer() {
    server_.Start("/usr/bin/python3", {PELVANOR_WEB_TEST_SERVER, folder_.Path().string()}, folder_.Path().string());
    while (port_ == 0 && server_.Read(output_, 4096, 10000) == ChildProcess::ReadResult::Data) {
      const size_t end = output_.find('\n');
      if (end == std::string::npos) continue;
      port_ = std::stoi(output_.substr(5, end - 5));  // "port <n>"
      output_.erase(0, end + 1);
    }
  }
  ~LocalWebServer() { server_.Terminate(1000); }

  int Port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Writes a file to be served (name may hold folders); modified: its modification time (seconds
  // since 1970), if not 0.
  void Serve(const std::string& name, const std::string& content, std::int64_t modified = 0) const {
    std::filesystem::create_directories(std::filesystem::path(folder_.File(name)).parent_path());
    std::ofstream(folder_.File(name), std::ios::binary) << content;
    if (modified != 0)
      std::filesystem::last_write_time(folder_.File(name),
                                       std::filesystem::file_time_type::clock::from_sys(
                                           std::chrono::system_clock::from_time_t(modified)));
  }

  // The request lines received so far (see web_test_server.py), each split at tabs.
  std::vector<std::vector<std::string>> Requests() {
    while (server_.Read(output_, 4096, 0) == ChildProcess::ReadResult::Data) {
    }
    std::vector<std::vector<std::string>> requests;
    size_t start = 0;
    for (size_t end; (end = output_.find('\n', start)) != std::string::npos; start = end + 1) {
      std::vector<std::string> fields;
      const std::string line = output_.substr(start, end - start);
      for (size_t a = 0, b;; a = b + 1) {
        b = line.find('\t', a);
        fields.push_back(line.substr(a, b == std::string::npos ? b : b - a));
        if (b == std::string::npos) break;
      }
      requests.push_back(std::move(fields));
    }
    return requests;
  }

private:
  TempFolder folder_;
  ChildProcess server_;
  std::string output_;
  int port_ = 0;
};

// A port of 127.0.0.1 on which nobody listens: a request to it is refused.
inline int ClosedPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
  ::close(s);
  return ntohs(a.sin_port);
}
