// A reply as the transfer hands it over: header lines up to the blank line, then the body in
// pieces. The first byte picks the request's body bound. Whatever arrives, the request keeps
// no more than its bounds allow, and once it refuses it takes nothing more.
#include <memory>

#include "engine/web/web_request.h"
#include "tests/fuzz/fuzz_target.h"

QUORVAN_FUZZ_TARGET(response_headers) {
  if (size == 0) return 0;
  const size_t bound = size_t{1} << (data[0] % 24);
  auto request = engine::WebRequest::Get("https://127.0.0.1/fuzz");
  request->SetMaxBodyBytes(bound);
  std::string_view rest = fuzz::Text(data + 1, size - 1);
  bool body = false, refused = false;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view piece = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
    rest.remove_prefix(piece.size());
    const bool taken = body ? request->ReceiveBody(piece) : request->ReceiveHeaderLine(piece);
    if (refused) fuzz::Check(!taken, "a refused reply took more");
    refused = refused || !taken;
    if (!body && (piece == "\r\n" || piece == "\n")) body = true;
  }
  fuzz::Check(refused == !request->refusal().empty(), "a refusal without its text, or the reverse");
  fuzz::Check(request->text().size() <= bound, "a body past its bound was kept");
  if (refused) fuzz::Check(request->text().empty(), "a refused body was kept");
  fuzz::Check(request->responseHeaders().size() <= engine::WebRequest::kMaxHeaderLines, "too many headers kept");
  for (const auto& [name, value] : request->responseHeaders())
    fuzz::Check(name.find_first_of("\r\n") == std::string::npos, "a header name with a line break");
  return 0;
}
