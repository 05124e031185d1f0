#pragma once
// Ways a peer can misbehave, so tests show the game's bounds on replies: a body of 2 GB
// (declared up front, or streamed without a length), a redirect from https to plain http, a
// redirect to itself for ever, and a JSON reply nested 100,000 levels deep.
//
//   server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
//     return Misbehave(Misbehaviour::RedirectLoop, req, res, plainBase)
//                ? httplib::Server::HandlerResponse::Handled : httplib::Server::HandlerResponse::Unhandled;
//   });
#include <httplib.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvan::services {

enum class Misbehaviour { None, HugeDeclaredBody, HugeStreamedBody, RedirectToHttp, RedirectLoop, DeepReply };

// The size of a huge body, and the depth of a deep reply.
inline constexpr size_t kHugeBodyBytes = size_t{2} << 30;
inline constexpr size_t kDeepReplyLevels = 100000;

// "huge-declared", "huge-streamed", "redirect-http", "redirect-loop", "deep"; "none" too.
std::optional<Misbehaviour> MisbehaviourNamed(std::string_view name);
const char* MisbehaviourName(Misbehaviour m);

// An object whose first member is nested `levels` deep and which has a member after it (a
// reader that copies the deep member as the object grows recurses the whole depth).
std::string DeepJson(size_t levels);

// Answers `req` in the way of `m`; false (nothing set) for None. A redirect to plain http
// goes to the same path on `plainBase` ("http://127.0.0.1:PORT").
bool Misbehave(Misbehaviour m, const httplib::Request& req, httplib::Response& res, const std::string& plainBase);

}  // namespace quorvan::services
