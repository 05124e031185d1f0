#pragma once
// The cloud object-storage client that keeps the player's identity record.
#include <functional>
#include <string>

#include "foundation/singleton.h"

enum class CosProjectName { other = 0 };
enum class CosRegionType { CN = 0 };

struct CosRet {
  int code = -1;  // 0 success
  std::string msg;
};

class CosMgr : public Quorvan::Core::Singleton<CosMgr> {
 public:
  CosMgr() = default;
  // Does nothing after its first call.
  void Init(CosProjectName project, const std::string& dataPath, CosRegionType region);
  void PutUser();
  void GetUser(std::function<void(const CosRet&)> callback);
  bool isInit() const { return isInit_; }
  const std::string& dataPath() const { return dataPath_; }

 private:
  bool isInit_ = false;
  CosProjectName project_ = CosProjectName::other;
  CosRegionType region_ = CosRegionType::CN;
  std::string dataPath_;
};
