#pragma once
// The cloud object-storage client that keeps the player's identity record (and, from the test
// component, a zipped save folder and zipped crash logs). Every transfer first trades a short
// proof at the maker's temporary-key endpoint for short-lived storage credentials, then heads,
// downloads or uploads one object through the phone's storage SDK. Main thread; the SDK's
// answers are handed back to it before any callback runs.
//
// Nothing here logs a credential, a secret key, a token or the key endpoint's reply.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/type_registry.h"
#include "foundation/singleton.h"

struct CosRet {
  int code = -1;  // 0 success
  std::string msg;
  bool IsSuc() const { return code == 0; }
};

struct CosHeadRet : CosRet {
  enum class HeadRetType { HasData = 0, NoData = 1, Error = 2 };
  int statusCode = 0;  // HTTP status
  int errorCode = 0;
  HeadRetType Type = HeadRetType::Error;
};

struct CosArgsConfig {
  std::string region, bucket, url, projectName, dataPath;
};

// One transfer; also the shape of the temporary-key reply.
struct CosArgs {
  enum class Type { Data = 0, CrashLog = 1, User = 2 };
  std::string secretid, secretkey, token;
  std::string region, bucket, url;
  Type type = Type::User;
  std::string projectName;
  std::string cosPath;
  int64_t expire_time = 0;
  int64_t start_time = 0;
  std::string savePathDir, savedFileName;
  std::string updateFilePath;
  std::string unionID;
  std::string otherStr;  // the whole temporary-key reply; never logged
  std::string err_msg;
  int err_code = 0;
  bool showLoading = true;

  // What the credential names: "user" for the identity record, else project/type/player.
  std::string AccessPath() const;
};

// The temporary-key request body ("action" then "credential").
struct COSPostData {
  std::string action;
  std::string credential;
  std::string ToJson() const;
};

// Folders under the persistent data folder.
struct CosConst {
  static std::string path();          // "cos_temp"
  static std::string downlocalDir();  // "cos_temp/get"
  static constexpr const char* localFileName = "cosdata.zip";
  static std::string putdataPath();  // "cos_temp/put"
  static constexpr const char* putdataFileName = "putdata.zip";
  static std::string putlogPath();  // "cos_temp/putlog"
  static constexpr const char* putlogFileName = "putlog.zip";
};

class CosMgr : public Quorvan::Core::Singleton<CosMgr> {
 public:
  enum class CosRegionType { CN = 0, EN = 1 };
  // 0 to 2 are other projects of the maker; `other` is this game.
  enum class CosProjectName { project0 = 0, project1 = 1, project2 = 2, other = 3 };
  using Callback = std::function<void(const CosRet&)>;
  using HeadCallback = std::function<void(const CosHeadRet&)>;

  CosMgr() = default;
  // Does nothing after its first call.
  void Init(CosProjectName projectName, const std::string& dataPath, CosRegionType regionType);
  void GetUser(Callback getAction);
  void PutUser();
  void HeadUser(HeadCallback callback);
  void HeadData(const std::string& unionID, HeadCallback callback);
  void GetData(const std::string& unionID, Callback callback);
  void PutData(const std::string& unionID, Callback callback);
  void PutLogData(const std::string& unionID, Callback callback);

  bool isInit() const { return isInit_; }
  const CosArgsConfig& cosArgsConfig() const { return cosArgsConfig_; }
  const std::string& dataPath() const { return cosArgsConfig_.dataPath; }

 private:
  std::shared_ptr<CosArgs> NewArgs(CosArgs::Type type, const std::string& unionID) const;
  void Download(std::shared_ptr<CosArgs> args, Callback callback);
  void Upload(std::shared_ptr<CosArgs> args, Callback callback);
  void Head(std::shared_ptr<CosArgs> args, HeadCallback callback);
  bool Ready(const char* what) const;

  bool isInit_ = false;
  CosArgsConfig cosArgsConfig_;
};

using CosProjectName = CosMgr::CosProjectName;
using CosRegionType = CosMgr::CosRegionType;

QUORVAN_ENUM_NAMES(CosMgr::CosProjectName, {CosMgr::CosProjectName::project0, "project0"},
                   {CosMgr::CosProjectName::project1, "project1"}, {CosMgr::CosProjectName::project2, "project2"},
                   {CosMgr::CosProjectName::other, "other"});
