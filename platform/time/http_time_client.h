#pragma once
// The eight HTTPS time endpoints, asked one at a time in an order shuffled once per process.
// Each endpoint has its own reply form; the value read is taken as text and its first ten
// characters are the Unix seconds (a value in milliseconds is thereby cut to seconds).
// The hosts are the list setting "timeHosts" (eight https addresses, in the endpoints'
// order); the paths are fixed. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/web/web_request.h"

#include "foundation/static_state.h"
#include "platform/time/get_server_time.h"

namespace Q_SDK {

class HttpTimeClient {
 public:
  using Action = std::function<void(const ReqTimeResult&)>;

  // One endpoint: its number in the table (1 to 8) and its address ("" when its host is
  // not set or not https).
  struct Endpoint {
    int number = 0;
    std::string url;
  };
  static constexpr int kEndpointCount = 8;
  // The path and query of endpoint `number` (1 to 8).
  static std::string_view PathOf(int number);

  // Asks the endpoint at `index` of the shuffled list, then moves `index` on (mod 8).
  static void GetHttpTimeAsync(Action action);

  // One request and the reading of its reply.
  class RequestParseTime : public std::enable_shared_from_this<RequestParseTime> {
   public:
    explicit RequestParseTime(int number) : number_(number) {}
    // "{0}" in the address becomes a random number 0-9999. Endpoint 7 is never asked on a
    // Chinese device; that failure comes at once.
    static void RequestTime(const Endpoint& endpoint, Action action);
    void RequestTimeAsync(const std::string& url, Action action);
    // The Unix seconds the reply `text` of this endpoint's form gives; 0 when it gives none,
    // and then `fault` (when given) says why the reply was refused.
    int64_t ParseTime(const std::string& text, std::optional<engine::WebRequest::ReplyFault>* fault = nullptr);

    int64_t reqTimeStamp = 0;
    Action action;
    std::string url;

   private:
    int number_;
  };

  // The host part of an address ("127.0.0.1:8443" of "https://127.0.0.1:8443/x").
  static std::string HostOf(const std::string& url);
  // The first ten characters of `value` as seconds; 0 when shorter or not all digits.
  static int64_t FirstTenDigits(std::string_view value);

  static inline std::vector<Endpoint> sortUrls;
  static inline int index = 0;

  // The class's static state as a new process finds it.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(HttpTimeClient, ResetStatics);

 private:
  static std::vector<Endpoint> Endpoints();
};

}  // namespace Q_SDK
