/*
 * Gets Unix seconds from time servers over UDP. GetTimeAsync reads the server list once, gives a
 * worker a copy of it and posts the result back to the main thread. On the worker, Run calls Ask
 * for one server after another; Ask sends the packet of MakeRequest and lets ReadReply judge the
 * answer. The request object is shared by both steps and carries the log lines across. The static
 * members have no lock, so GetTimeAsync and ResetStatics belong on the main thread.
 */
#include "platform/time/ntp_time_client.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/core/dispatcher.h"
#include "foundation/crypto.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "foundation/secret_settings.h"

namespace Q_SDK {
namespace {

// Seconds from 1900-01-01 (the NTP era 0) to 1970-01-01.
constexpr int64_t kNtpToUnix = 2208988800LL;
// An era is 2^32 seconds because the seconds field has 32 bits. The same number divides the
// fraction field, which counts units of 1/2^32 second.
constexpr int64_t kEraSeconds = 1LL << 32;

// Packet fields are in network byte order, most significant byte first; shifting them in gives the
// same value on any host. The caller makes sure that 8 bytes can be read at `p`.
uint64_t ReadBig64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}

// A UDP socket closed when it goes out of scope.
struct Socket {
  int fd = -1;
  ~Socket() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

// Only an entry with exactly one colon is split: "host:1123" gives "host" and 1123. With more
// colons, or a port such as 0 or 70000, the whole entry, colon included, becomes the name and the
// port is 123.
std::pair<std::string, uint16_t> NTPTimeClient::HostAndPort(std::string_view entry) {
  const auto colon = entry.rfind(':');
  if (colon != std::string_view::npos && entry.find(':') == colon) {
    const int port = Quorvan::Core::NumberText::Read<int32_t>(entry.substr(colon + 1)).value_or(0);
    if (port > 0 && port <= 65535) return {std::string(entry.substr(0, colon)), static_cast<uint16_t>(port)};
  }
  return {std::string(entry), 123};
}

NTPTimeClient::Packet NTPTimeClient::MakeRequest(uint64_t transmit) {
  Packet p{};
  p[0] = 0x1B;
  // Most significant byte first, as ReadBig64 reads it: ReadReply compares the echoed number with
  // the one sent, so both must use the same order.
  for (int i = 0; i < 8; ++i) p[40 + i] = static_cast<uint8_t>(transmit >> (56 - 8 * i));
  return p;
}

std::optional<int64_t> NTPTimeClient::ReadReply(const uint8_t* data, size_t size, uint64_t sentTransmit,
                                                std::string* error) {
  auto refuse = [&](const char* why) -> std::optional<int64_t> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Must come first: the reads below reach up to byte 47.
  if (size < 48) return refuse("reply shorter than 48 bytes");
  // The first byte holds leap (2 bits), version (3 bits) and mode (3 bits). For example 0x24 is 00
  // 100 100: leap 0, version 4, mode 4. The version is not checked.
  const int leap = data[0] >> 6;
  const int mode = data[0] & 7;
  const int stratum = data[1];
  if (mode != 4) return refuse("reply not in server mode");
  if (stratum < 1 || stratum > 15) return refuse("reply with a stratum outside 1 to 15");
  if (leap == 3) return refuse("server clock not synchronised");
  if (ReadBig64(data + 24) != sentTransmit) return refuse("reply does not answer this request");
  const uint64_t transmit = ReadBig64(data + 40);
  if (transmit == 0) return refuse("reply without a transmit time");
  const auto seconds = static_cast<int64_t>(transmit >> 32);
  const auto fraction = static_cast<int64_t>(transmit & 0xffffffffu);
  // Seconds with the top bit clear are past 2036, in the next era.
  const int64_t eraSeconds = (seconds & 0x80000000LL) ? seconds : seconds + kEraSeconds;
  // Worked in milliseconds so that the fraction can round the result. Seconds 3913056000 with
  // fraction 0x80000000 give 1704067200500, and the return below rounds that half up to
  // 1704067201.
  const int64_t unixMs = (eraSeconds - kNtpToUnix) * 1000 + (fraction * 1000) / kEraSeconds;
  return (unixMs + 500) / 1000;
}

// Blocks the calling thread. `error` must point to a string here, as the failure paths write to it
// unchecked.
std::optional<int64_t> NTPTimeClient::RequestNtp::Ask(const std::string& server, std::string* error) {
  const auto [host, port] = HostAndPort(server);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); rc != 0 || !found) {
    *error = std::string("name not resolved: ") + gai_strerror(rc);
    return std::nullopt;
  }
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, &freeaddrinfo);
  Socket s;
  s.fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (s.fd < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return std::nullopt;
  }
  // At least 1 ms, because a zero SO_RCVTIMEO means waiting without limit. 1500 ms becomes 1 s and
  // 500000 µs.
  const int waitMs = receiveTimeoutMs > 0 ? receiveTimeoutMs : 1;
  timeval tv{waitMs / 1000, (waitMs % 1000) * 1000};
  setsockopt(s.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  // On a UDP socket this sends nothing; it fixes the peer, so that recv takes datagrams from that
  // address only. Just the first address found is tried.
  if (connect(s.fd, found->ai_addr, found->ai_addrlen) != 0) {
    *error = std::string("connect: ") + std::strerror(errno);
    return std::nullopt;
  }
  // The request's transmit time is its nonce: only a reply that echoes it counts, so it must
  // not be guessable by whoever would answer in the server's place.
  uint64_t transmit = 0;
  // Zero is drawn again, since a reply that leaves its originate field empty would match it.
  while (transmit == 0) {
    unsigned char bytes[8];
    if (!Quorvan::Core::crypto::RandomBytes(bytes, sizeof bytes)) {
      *error = "no random bytes for the request";
      return std::nullopt;
    }
    for (unsigned char b : bytes) transmit = transmit << 8 | b;
  }
  const Packet request = MakeRequest(transmit);
  if (send(s.fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size())) {
    *error = std::string("send: ") + std::strerror(errno);
    return std::nullopt;
  }
  uint8_t reply[512];
  // An empty datagram gives 0, not an error, and is then refused by ReadReply as too short.
  const ssize_t got = recv(s.fd, reply, sizeof reply, 0);
  if (got < 0) {
    *error = errno == EAGAIN || errno == EWOULDBLOCK ? std::string("no answer in time")
                                                     : std::string("receive: ") + std::strerror(errno);
    return std::nullopt;
  }
  return ReadReply(reply, static_cast<size_t>(got), transmit, error);
}

void NTPTimeClient::RequestNtp::Note(std::string line) {
  if (engine::MainThread::IsMainThread()) Log::i(line);
  else notes.push_back(std::move(line));
}

// The pause follows each server that does not end the pass, the last one included. Three silent
// servers at the default settings thus take about 3 × (4000 + 200) = 12600 ms, plus the name
// lookups.
ReqTimeResult NTPTimeClient::RequestNtp::Run(const std::vector<std::string>& servers) {
  for (const auto& server : servers) {
    std::string error;
    if (auto time = Ask(server, &error)) {
      NTPTime = *time;
      Note("===NTPServer:[" + server + "], NTPTime:[" + std::to_string(NTPTime) + "]");
      if (!isTest) return ReqTimeResult::Success(NTPTime, server);
    } else {
      Note("====NTPServer:[" + server + "], " + error);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseBetweenServersMs));
  }
  return ReqTimeResult::Failure("NTPTime Request Error!", "All Error");
}

void NTPTimeClient::GetTimeAsync(CallBack callBack, bool isTest) {
  // The flag, not the list, records the reading, so an empty setting is not read again until
  // ResetStatics.
  if (!timeUrlRead) {
    timeUrlRead = true;
    timeUrl = Quorvan::Core::SecretSettings::GetList("ntpServers");
    timeUrl_CN = timeUrl;
  }
  if (timeUrl.empty()) {
    // No server is named: there is no pass to run, and its failure reaches the main thread
    // through the dispatcher as a pass's does. Asked again every second, so nothing is made.
    noServerCallBacks.push_back(std::move(callBack));
    engine::MainThread::Post([] {
      static const ReqTimeResult kNoServer = ReqTimeResult::Failure("NTPTime Request Error!", "All Error");
      if (noServerCallBacks.empty()) return;  // reset meanwhile
      // Taken out of the list before it is called: a callback that asks for the time again appends
      // to this same list. Each post serves one entry, oldest first.
      CallBack done = std::move(noServerCallBacks.front());
      noServerCallBacks.erase(noServerCallBacks.begin());
      if (done) done(kNoServer);
    });
    return;
  }
  auto request = std::make_shared<RequestNtp>(std::move(callBack), isTest);
  // The list is copied into the task, so the worker does not read `timeUrl` while the main thread
  // may clear it.
  engine::WorkerPool::Instance().Run([request, servers = timeUrl] {
    ReqTimeResult result = request->Run(servers);
    // The worker is done with `request` once this is posted, so `notes` needs no lock. The lines
    // are logged before the callback runs.
    engine::MainThread::Post([request, result = std::move(result)] {
      for (const std::string& line : request->notes) Log::i(line);
      request->notes.clear();
      if (request->callBack) request->callBack(result);
    });
  });
}

// Does not stop a pass already on a worker; its callback still comes. The two numbers repeat the
// initialisers in the header and must change with them.
void NTPTimeClient::ResetStatics() {
  noServerCallBacks.clear();
  timeUrl.clear();
  timeUrl_CN.clear();
  timeUrlRead = false;
  receiveTimeoutMs = 4000;
  pauseBetweenServersMs = 200;
}

}  // namespace Q_SDK
