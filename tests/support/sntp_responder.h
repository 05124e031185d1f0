#pragma once
// The scripted SNTP responder of the loopback peers, with the reply faults a client must
// refuse.
//
//   testing_support::SntpResponder server;             // answers on 127.0.0.1:server.port()
//   server.SetScript(testing_support::SntpFault::Mode3);
//   ... settings {"ntpServers": [server.Address()]} ...
#include <cstdint>
#include <optional>

#include "tools/services/sntp_responder.h"

namespace testing_support {

using SntpResponder = quorvan::services::SntpResponder;

// Scripts that spoil one field of the reply (or send nothing).
struct SntpFault {
  using Bytes = SntpResponder::Bytes;
  static std::optional<Bytes> Silent(const Bytes&, Bytes) { return std::nullopt; }
  static std::optional<Bytes> Short(const Bytes&, Bytes r) {
    r.resize(47);
    return r;
  }
  static std::optional<Bytes> Mode3(const Bytes&, Bytes r) {
    r[0] = static_cast<uint8_t>((r[0] & ~7) | 3);
    return r;
  }
  static std::optional<Bytes> Stratum0(const Bytes&, Bytes r) {
    r[1] = 0;
    return r;
  }
  static std::optional<Bytes> Stratum16(const Bytes&, Bytes r) {
    r[1] = 16;
    return r;
  }
  static std::optional<Bytes> Leap3(const Bytes&, Bytes r) {
    r[0] = static_cast<uint8_t>(r[0] | 0xC0);
    return r;
  }
  static std::optional<Bytes> ZeroTransmit(const Bytes&, Bytes r) {
    for (int i = 40; i < 48; ++i) r[i] = 0;
    return r;
  }
  static std::optional<Bytes> WrongOriginate(const Bytes&, Bytes r) {
    r[31] ^= 0x01;
    return r;
  }
};

}  // namespace testing_support
