// A debug download: the reply's body arrives in pieces under the download's bound (the first
// byte scales it down, so small inputs reach it), then the end of the download writes the
// file. A taken body replaces the file whole; a refused one leaves the old file as it was.
#include "engine/web/web_request.h"
#include "tests/fuzz/fuzz_target.h"
#include "platform/debug/down_request.h"

QUORVAN_FUZZ_TARGET(debug_download) {
  if (size == 0) return 0;
  const auto path = fuzz::DataFolder() / "download.bin";
  static const std::string kOld = "the file as it was";
  fuzz::WriteBytes(path, kOld);
  const size_t bound = Q_SDK::DownModel::kMaxDownloadBytes >> (data[0] % 27);
  auto request = engine::WebRequest::Get("https://127.0.0.1/download");
  request->SetMaxBodyBytes(bound);
  const std::string_view body = fuzz::Text(data + 1, size - 1);
  bool taken = true;
  for (size_t at = 0; at < body.size() && taken; at += 7) taken = request->ReceiveBody(body.substr(at, 7));
  Q_SDK::DownModel model("https://127.0.0.1/download", path.string());
  const bool written = model.Save(taken, request->data(), request->refusal());
  fuzz::Check(written == taken, "the end of the download disagreed with the transfer");
  fuzz::Check(written ? fuzz::Holds(path, body) : fuzz::Holds(path, kOld),
              written ? "the file is not the body" : "a refused download changed the file");
  return 0;
}
