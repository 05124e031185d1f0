#pragma once
// The one-at-a-time file downloader on the persistent object "[QSDK_DownRequest]". Only the
// first download ever runs: later ones are recorded and wait for a next step that does
// nothing. A finished download replaces its file whole; a failed one leaves it untouched.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/web/web_request.h"
#include "foundation/singleton.h"

namespace Q_SDK {

class DownModel {
 public:
  // A download is held whole before it is written; past this it is refused and nothing is
  // written. The time-out allows a slow link.
  static constexpr size_t kMaxDownloadBytes = size_t{64} << 20;
  static constexpr int kTimeoutSeconds = 300;

  DownModel(std::string address, std::string path) : url(std::move(address)), savePath(std::move(path)) {}
  // Fetches the address and writes the body to the save path (atomically) on success.
  engine::Routine StartDown();
  // The end of a download: the body replaces the file whole when the request succeeded;
  // otherwise the file is left as it was. True when the file was written.
  bool Save(bool succeeded, const std::string& body, const std::string& error) const;
  float GetProcess() const { return process; }
  void StopDown();

  std::shared_ptr<engine::WebRequest> request;
  std::string url;
  std::string savePath;
  float process = 0;
};

class DownRequest : public engine::Behaviour {
 public:
  static DownRequest* Instance();
  // Ignored for an address already recorded; `FinishCallBack` is never called.
  void Down(const std::string& URL, const std::string& savePath, std::function<void()> FinishCallBack);
  void NextDown() {}
  float GetProcess() const { return nowDowning ? nowDowning->GetProcess() : 0.0f; }

  std::map<std::string, std::shared_ptr<DownModel>> dic;
  std::shared_ptr<DownModel> nowDowning;

 private:
  static inline StaticRef<DownRequest> s_instance;
};

}  // namespace Q_SDK
