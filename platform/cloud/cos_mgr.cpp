#include "platform/cloud/cos_mgr.h"

#include "foundation/log.h"

void CosMgr::Init(CosProjectName project, const std::string& dataPath, CosRegionType region) {
  if (isInit_) return;
  isInit_ = true;
  project_ = project;
  region_ = region;
  dataPath_ = dataPath;
}

void CosMgr::PutUser() {
  if (!isInit_) {
    Log::w("Cos 还未 初始化!");
    return;
  }
}

void CosMgr::GetUser(std::function<void(const CosRet&)> callback) {
  if (!isInit_) {
    Log::w("Cos 还未 初始化!");
    return;
  }
  // No storage peer is configured: the record is not there.
  if (callback) callback(CosRet{-1, "no cloud storage configured"});
}
