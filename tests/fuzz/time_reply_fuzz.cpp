// The reply of each of the eight web time endpoints, read in that endpoint's form. The first
// byte picks the endpoint. A time that is read is a positive number of seconds or 0.
#include "tests/fuzz/fuzz_target.h"
#include "platform/time/http_time_client.h"

QUORVAN_FUZZ_TARGET(time_reply) {
  if (size == 0) return 0;
  const int number = data[0] % Q_SDK::HttpTimeClient::kEndpointCount + 1;
  Q_SDK::HttpTimeClient::RequestParseTime request(number);
  const int64_t seconds = request.ParseTime(std::string(fuzz::Text(data + 1, size - 1)));
  fuzz::Check(seconds >= 0, "a negative time was read");
  return 0;
}
