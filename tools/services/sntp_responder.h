#pragma once
// A loopback SNTP server: binds UDP on 127.0.0.1 at a free port and answers every request
// with a server reply (stratum 2, its clock plus an offset, the request's transmit time as
// originate). A script may change or drop each reply. Stops by itself when it goes out of
// scope.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorvan::services {

class SntpResponder {
 public:
  using Bytes = std::vector<uint8_t>;
  // Gets the request and the reply about to be sent; returns the bytes to send, or nothing
  // to stay silent.
  using Script = std::function<std::optional<Bytes>(const Bytes& request, Bytes reply)>;

  explicit SntpResponder(int64_t offsetSeconds = 0);
  ~SntpResponder();
  SntpResponder(const SntpResponder&) = delete;
  SntpResponder& operator=(const SntpResponder&) = delete;

  int port() const { return port_; }
  // "127.0.0.1:PORT", as an "ntpServers" entry.
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  void SetScript(Script script);
  void SetOffset(int64_t seconds) { offset_ = seconds; }
  int Requests() const { return requests_; }

  // The reply to `request` for the Unix time `unixSeconds` (with its fraction).
  static Bytes MakeReply(const Bytes& request, double unixSeconds);
  // An NTP timestamp (seconds since 1900 in the high word, in the era of the time).
  static uint64_t NtpTimestamp(double unixSeconds);

 private:
  void Loop();

  int fd_ = -1;
  int port_ = -1;
  std::atomic<int64_t> offset_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  Script script_;
  std::thread thread_;
};

}  // namespace quorvan::services
