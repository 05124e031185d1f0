#pragma once
// The SNTP time source: one pass asks the servers of the list setting "ntpServers" in order
// ("name" for port 123, "name:port" for another) on a worker thread, and hands the first
// accepted answer, or the failure of all, to the main thread.
//
// A reply is accepted only when it has 48 bytes or more, mode 4 (server), a stratum of 1 to
// 15, a leap indicator other than 3 (clock not synchronised), a non-zero transmit time and,
// as its originate time, the random transmit time the request carried. Seconds with the top
// bit clear are read in the era after 2036.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/static_state.h"
#include "platform/time/get_server_time.h"

namespace Q_SDK {

class NTPTimeClient {
 public:
  using CallBack = std::function<void(const ReqTimeResult&)>;
  using Packet = std::array<uint8_t, 48>;

  // One pass on a worker; `callBack` runs on the main thread. In test mode every server is
  // asked and the pass ends with the failure of all.
  static void GetTimeAsync(CallBack callBack, bool isTest);

  class RequestNtp {
   public:
    RequestNtp(CallBack onResult, bool test) : callBack(std::move(onResult)), isTest(test) {}
    // The pass itself, on the calling thread; the result, or the failure of all servers.
    ReqTimeResult Run(const std::vector<std::string>& servers);
    // Asks one server; its Unix seconds, or the reason it gave none in `error`.
    std::optional<int64_t> Ask(const std::string& server, std::string* error);

    CallBack callBack;
    int64_t NTPTime = 0;
    bool isTest = false;
    // Lines of a pass run on a worker, logged on the main thread with its result: logging
    // reads the game's settings, which only the main thread touches.
    std::vector<std::string> notes;

   private:
    void Note(std::string line);
  };

  // The request: first byte 0x1B (version 3, client mode), the transmit time `transmit`.
  static Packet MakeRequest(uint64_t transmit);
  // The Unix seconds of the reply, or why it is refused.
  static std::optional<int64_t> ReadReply(const uint8_t* data, size_t size, uint64_t sentTransmit, std::string* error);
  // Name and port of a server entry.
  static std::pair<std::string, uint16_t> HostAndPort(std::string_view entry);

  static inline std::vector<std::string> timeUrl;
  static inline bool timeUrlRead = false;
  static inline std::vector<std::string> timeUrl_CN;
  // How long one server may take to answer (tests shorten it).
  static inline int receiveTimeoutMs = 4000;
  static inline int pauseBetweenServersMs = 200;
  // The callers of passes with no server named, waiting for the dispatcher.
  static inline std::vector<CallBack> noServerCallBacks;

  // The class's static state as a new process finds it.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(NTPTimeClient, ResetStatics);
};

}  // namespace Q_SDK
