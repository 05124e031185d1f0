/*
 * Downloads a file into memory and then writes it to disk in one atomic step. DownRequest keeps a
 * record per address and starts the routine of the first model, which polls its request once per
 * frame and passes the outcome to Save.
 */
#include "platform/debug/down_request.h"

#include "engine/core/files.h"
#include "foundation/log.h"

namespace Q_SDK {

engine::Routine DownModel::StartDown() {
  request = engine::WebRequest::Get(url);
  // Keeps the request alive for this routine when StopDown resets the member between two frames.
  std::shared_ptr<engine::WebRequest> req = request;
  req->SetTimeout(kTimeoutSeconds);
  req->SetMaxBodyBytes(kMaxDownloadBytes);
  req->SendWebRequest();
  while (!req->isDone()) {
    process = req->progress();
    co_await engine::NextFrame();
  }
  // Set after a failure too: 1 means the request has ended, not that the file was written.
  process = 1;
  Save(req->result() == engine::WebRequest::Result::Success, req->data(), req->error());
  request.reset();
}

bool DownModel::Save(bool succeeded, const std::string& body, const std::string& error) const {
  if (!succeeded) {
    Log::Fault(FaultKind::Input, "DownRequest", "the download failed (" + error + "); the file is left as it was");
    return false;
  }
  // StopDown empties the path, so a body that still arrives afterwards is not written.
  if (savePath.empty()) return false;
  std::string failure;
  if (!engine::files::WriteAtomic(savePath, body, &failure)) {
    Log::Fault(FaultKind::Input, "DownRequest", savePath + " could not be written: " + failure);
    return false;
  }
  return true;
}

void DownModel::StopDown() {
  if (request) request->Abort();
  request.reset();
  process = 0;
  url.clear();
  savePath.clear();
}

DownRequest* DownRequest::Instance() {
  if (!s_instance) {
    if (!engine::World::Current()) return nullptr;
    auto* go = engine::GameObject::Create("[QSDK_DownRequest]");
    engine::DontDestroyOnLoad(go);
    s_instance = go->AddComponent<DownRequest>();
  }
  return s_instance.Get();
}

void DownRequest::Down(const std::string& URL, const std::string& savePath, std::function<void()>) {
  if (dic.count(URL)) return;
  auto model = std::make_shared<DownModel>(URL, savePath);
  if (!nowDowning) {
    // The model is passed as a parameter because the coroutine frame copies parameters, while
    // captures would end with the temporary lambda.
    nowDowning = model;
    // The routine holds the model, so it outlives a later change of the record.
    StartCoroutine([](std::shared_ptr<DownModel> m) -> engine::Routine { co_await m->StartDown(); }(model));
  }
  dic[URL] = model;
}

}  // namespace Q_SDK

QUORVAN_COMPONENT(Q_SDK::DownRequest, engine::Behaviour);
