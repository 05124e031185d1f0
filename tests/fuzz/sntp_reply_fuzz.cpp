// The SNTP server's reply datagram. When the first bit is set the reply is taken to answer
// this request (its origin time is the one sent), so the fuzzer reaches the time reading.
#include <cstring>
#include <string>

#include "tests/fuzz/fuzz_target.h"
#include "platform/time/ntp_time_client.h"

QUORVAN_FUZZ_TARGET(sntp_reply) {
  uint64_t sent = 0x0123456789abcdefull;
  if (size >= 32 && (data[0] & 1)) {
    sent = 0;
    for (int i = 0; i < 8; ++i) sent = (sent << 8) | data[24 + i];
  }
  std::string error;
  const auto seconds = Q_SDK::NTPTimeClient::ReadReply(data, size, sent, &error);
  if (!seconds) fuzz::Check(!error.empty(), "a refused reply gave no reason");
  return 0;
}
