/*
 * Answers SNTP requests on a loopback UDP socket from a thread of its own. The constructor binds
 * and reads back the port before it starts the thread, so the port is settled once the object
 * exists. For each datagram the loop builds a reply from the system clock plus the offset, hands
 * it to the script if one is set, and sends what comes back. The offset, the stop flag and the
 * request counter are atomics; the script is shared under the mutex.
 */
#include "tools/services/sntp_responder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace quorvan::services {
namespace {
// Seconds from 1900 to 1970: 25567 days of 86400 seconds.
constexpr int64_t kNtpToUnix = 2208988800LL;
}

SntpResponder::SntpResponder(int64_t offsetSeconds) : offset_(offsetSeconds) {
  fd_ = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd_ < 0) throw std::runtime_error("SntpResponder: no socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    // The destructor does not run when a constructor throws, so the socket is closed by hand here.
    close(fd_);
    throw std::runtime_error("SntpResponder: cannot bind 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Loop(); });
}

SntpResponder::~SntpResponder() {
  stopping_ = true;
  // Joined before the close, so the loop never polls or reads a closed descriptor.
  if (thread_.joinable()) thread_.join();
  close(fd_);
}

void SntpResponder::SetScript(Script script) {
  std::lock_guard lock(mutex_);
  script_ = std::move(script);
}

uint64_t SntpResponder::NtpTimestamp(double unixSeconds) {
  const double ntp = unixSeconds + static_cast<double>(kNtpToUnix);
  const double whole = std::floor(ntp);
  // The mask keeps the low 32 bits, so the count starts again at 0 at Unix time 2085978496, in
  // 2036. Unix time 0.5 gives 2208988800 in the high word and 0x80000000 in the low one.
  const auto seconds = static_cast<uint64_t>(static_cast<int64_t>(whole)) & 0xffffffffu;
  const auto fraction = static_cast<uint64_t>((ntp - whole) * 4294967296.0) & 0xffffffffu;
  return (seconds << 32) | fraction;
}

SntpResponder::Bytes SntpResponder::MakeReply(const Bytes& request, double unixSeconds) {
  Bytes reply(48, 0);
  reply[0] = (0 << 6) | (4 << 3) | 4;  // no leap warning, version 4, server
  reply[1] = 2;                        // stratum
  reply[2] = 6;                        // poll
  reply[3] = static_cast<uint8_t>(-20);
  // A request shorter than 48 bytes is still answered, with the originate field left zero.
  if (request.size() >= 48)
    for (int i = 0; i < 8; ++i) reply[24 + i] = request[40 + i];  // originate = their transmit
  const uint64_t now = NtpTimestamp(unixSeconds);
  for (int i = 0; i < 8; ++i) {
    // Network byte order: i = 0 takes the top byte, i = 7 the lowest.
    const auto b = static_cast<uint8_t>(now >> (56 - 8 * i));
    reply[16 + i] = b;  // reference
    reply[32 + i] = b;  // receive
    reply[40 + i] = b;  // transmit
  }
  return reply;
}

void SntpResponder::Loop() {
  while (!stopping_) {
    pollfd p{fd_, POLLIN, 0};
    // The 50 ms limit lets the loop look at stopping_ again when no request comes, which bounds
    // the destructor's wait.
    if (poll(&p, 1, 50) <= 0) continue;
    uint8_t buffer[512];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t got = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (got <= 0) continue;
    ++requests_;
    Bytes request(buffer, buffer + got);
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() +
                       static_cast<double>(offset_.load());
    std::optional<Bytes> reply = MakeReply(request, now);
    {
      // Held while the script runs, so a script must not call SetScript: the mutex is not
      // recursive.
      std::lock_guard lock(mutex_);
      if (script_) reply = script_(request, std::move(*reply));
    }
    if (reply) sendto(fd_, reply->data(), reply->size(), 0, reinterpret_cast<sockaddr*>(&from), len);
  }
}

}  // namespace quorvan::services
