/*
 * Answers an HTTP request wrongly on purpose, in the way a chosen Misbehaviour asks. One table of
 * names serves the lookup in both directions, and Misbehave turns the value into a status, a
 * redirect or a body. The huge bodies are made piece by piece as the client reads, so they never
 * sit in memory whole, while the deep reply is built once and kept.
 */
#include "tools/services/misbehaviour.h"

#include <algorithm>
#include <memory>

namespace quorvan::services {
namespace {

constexpr std::pair<std::string_view, Misbehaviour> kNames[] = {
    {"none", Misbehaviour::None},
    {"huge-declared", Misbehaviour::HugeDeclaredBody},
    {"huge-streamed", Misbehaviour::HugeStreamedBody},
    {"redirect-http", Misbehaviour::RedirectToHttp},
    {"redirect-loop", Misbehaviour::RedirectLoop},
    {"deep", Misbehaviour::DeepReply},
};

// The address the request came to, query included.
std::string Target(const httplib::Request& req) { return req.target.empty() ? req.path : req.target; }

// Writes `total` bytes of filler in pieces while the client still reads.
bool Fill(size_t offset, size_t total, httplib::DataSink& sink) {
  static const std::string piece(64 * 1024, ' ');
  // A chunked reply declares no length, so done() is what ends it.
  if (offset >= total) {
    sink.done();
    return true;
  }
  // The min keeps the last piece within `total`; 2 GiB comes to 32,768 full pieces. A false from
  // write stops the transfer.
  return sink.write(piece.data(), std::min(piece.size(), total - offset));
}

}  // namespace

std::optional<Misbehaviour> MisbehaviourNamed(std::string_view name) {
  for (const auto& [n, m] : kNames)
    if (n == name) return m;
  return std::nullopt;
}

// Handing out data() as a C string works because the names in kNames are literals, which end in a
// zero byte.
const char* MisbehaviourName(Misbehaviour m) {
  for (const auto& [n, v] : kNames)
    if (v == m) return n.data();
  return "none";
}

std::string DeepJson(size_t levels) {
  std::string text = "{\"data\":";
  // A level costs six characters, five to open and one to close, and the fixed parts take 19: two
  // levels give 31.
  text.reserve(levels * 6 + 32);
  for (size_t i = 0; i < levels; ++i) text += "{\"a\":";
  text += "1";
  text.append(levels, '}');
  text += ",\"more\":1}";
  return text;
}

bool Misbehave(Misbehaviour m, const httplib::Request& req, httplib::Response& res, const std::string& plainBase) {
  switch (m) {
    case Misbehaviour::None: return false;
    case Misbehaviour::HugeDeclaredBody:
      res.status = 200;
      res.set_content_provider(kHugeBodyBytes, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
        return Fill(offset, kHugeBodyBytes, sink);
      });
      return true;
    case Misbehaviour::HugeStreamedBody:
      res.status = 200;
      res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
        return Fill(offset, kHugeBodyBytes, sink);
      });
      return true;
    // Status 307 makes the client repeat the same method and body, so a POST arrives as a POST.
    case Misbehaviour::RedirectToHttp: res.set_redirect(plainBase + Target(req), 307); return true;
    case Misbehaviour::RedirectLoop: {
      // A target that starts with "//" would read as another host's address; "/." before it
      // names the same path.
      const std::string target = Target(req);
      res.set_redirect(target.rfind("//", 0) == 0 ? "/." + target : target, 307);
      return true;
    }
    case Misbehaviour::DeepReply: {
      static const std::string deep = DeepJson(kDeepReplyLevels);
      res.status = 200;
      res.set_content(deep, "application/json");
      return true;
    }
  }
  return false;
}

}  // namespace quorvan::services
