/*
 * Moves single objects between the phone and the cloud store. A public call checks that Init has
 * run, fills a CosArgs from the stored configuration and hands it to Download, Upload or Head.
 * Those refuse an empty player id, ask CosToken for credentials and only then call the host's
 * object storage. The shared CosArgs travels through these asynchronous steps, kept alive by the
 * lambdas that capture it. The storage answer returns on the main thread, where it hides the
 * dialog and becomes a CosRet or CosHeadRet for the caller.
 */
#include "platform/cloud/cos_mgr.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/data_layout.h"
#include "engine/core/world.h"
#include "foundation/build_setting.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "foundation/secret_settings.h"
#include "foundation/tools.h"
#include "host/host.h"
#include "platform/analytics/analytics_ga.h"
#include "platform/android/native_loading_dialog.h"
#include "platform/cloud/cos_token.h"

namespace {

using host::StorageResult;
namespace fs = std::filesystem;

// The argument has to be a relative path: joining an absolute one with / would discard the
// persistent data folder.
std::string Under(const std::string& relative) {
  return (fs::path(engine::Application::persistentDataPath()) / relative).string();
}

// "progress = {0:##.##}%": up to two decimals, no trailing zeros, no leading zero.
std::string Percent(int64_t completed, int64_t total) {
  // A total of zero or less counts as 0 percent, which also avoids dividing by zero.
  const double p = total > 0 ? 100.0 * static_cast<double>(completed) / static_cast<double>(total) : 0.0;
  // Two decimals are written and then trimmed: 1 of 8 goes from 12.50 to 12.5, and 1 of 200 from
  // 0.50 to .5.
  std::string s = Quorvan::Core::NumberText::Write(p, 2);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The point stops the zero stripping, so 100.00 becomes 100 and not 1; only then is the point
  // itself removed.
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s.size() > 1 && s[0] == '0') s.erase(0, 1);
  // Zero progress leaves no digits at all and prints "progress = %".
  if (s == "0") s.clear();
  return "progress = " + s + "%";
}

host::ObjectStorage::Progress ProgressLog(const char* tag) {
  // Only the pointer to the tag is captured, so the text must outlive the transfer; the string
  // literals passed below do.
  return [tag](int64_t completed, int64_t total) { Log::i(tag, Percent(completed, total)); };
}

void CosException(const std::string& key, const std::string& text) {
  if (!text.empty()) AnalyticsGA::OnEvent("cos_exc", AnalyticsParams{{key, text}});
}

// Hands the SDK's answer to the main thread, while the phone is still there.
template <class F>
std::function<void(const StorageResult&)> OnMainThread(F handle) {
  // The token is taken when the transfer starts, not when the answer arrives. If the host has gone
  // by then, the handler is not run and the caller's callback never comes.
  auto token = host::Host::Current().token();
  return [token, handle = std::move(handle)](const StorageResult& r) {
    // The result is copied into the inner lambda, because the reference may no longer be valid
    // when the main thread gets to it.
    host::Host::RunWhileAlive(token, [handle, r](host::Host&) { handle(r); });
  };
}

void Hide(const CosArgs& args) {
  // Quiet transfers, such as those for the identity record, must not close a dialog that something
  // else has opened.
  if (args.showLoading) NativeLoadingDialog::HideLoading();
}

}  // namespace

// ---- types ----------------------------------------------------------------------------------

std::string CosArgs::AccessPath() const {
  if (type == Type::User) return "user";
  if (unionID.empty()) {
    Log::e("用户唯一标识为空");
    return {};
  }
  const std::string name = type == Type::Data ? "data" : "crashlog";
  // With project "other", type Data and id "42" this gives "other/data/42". The User type has
  // already returned its fixed text above, without needing an id.
  return projectName + "/" + name + "/" + unionID;
}

std::string COSPostData::ToJson() const {
  nlohmann::ordered_json j;
  j["action"] = action;
  j["credential"] = credential;
  // The ordered type keeps the keys in the order they were inserted. dump throws if a value is not
  // valid UTF-8.
  return j.dump();
}

std::string CosConst::path() { return Under("cos_temp"); }
std::string CosConst::downlocalDir() { return Under("cos_temp/get"); }
std::string CosConst::putdataPath() { return Under("cos_temp/put"); }
std::string CosConst::putlogPath() { return Under("cos_temp/putlog"); }

// ---- CosMgr -----------------------------------------------------------------------------------

void CosMgr::Init(CosProjectName projectName, const std::string& dataPath, CosRegionType regionType) {
  // Later calls are ignored even when they name another region or project; the first configuration
  // stays for the life of the object.
  if (isInit_) return;
  // Region, bucket and key endpoint are all picked by this one flag and must stay a matching set.
  const bool overseas = regionType == CosRegionType::EN;
  cosArgsConfig_.region = overseas ? "ap-hongkong" : "ap-chengdu";
  using Quorvan::Core::SecretSettings;
  cosArgsConfig_.bucket = SecretSettings::Get(overseas ? "cosBucketEN" : "cosBucketCN");
  const char* keyHost = overseas ? "cosKeyHostEN" : "cosKeyHostCN";
  // An unset endpoint is reported when a transfer needs it, not at every start.
  if (!SecretSettings::Get(keyHost).empty())
    cosArgsConfig_.url = SecretSettings::ServiceUrl(keyHost, "/cos/tmpkey").value_or("");
  cosArgsConfig_.projectName = engine::EnumToString(projectName);
  cosArgsConfig_.dataPath = dataPath;
  if (engine::World::Current()) host::Host::Current().objectStorage().Configure({true, cosArgsConfig_.region, true});
  // Set last, once the configuration is complete, because this flag is what lets transfers copy
  // from it.
  isInit_ = true;
}

// When this returns false the caller returns at once and its callback is not run. HeadUser does
// its own check so that it can answer with an error.
bool CosMgr::Ready(const char* what) const {
  if (!isInit_) {
    Log::w("Cos 还未 初始化!");
    return false;
  }
  (void)what;
  return true;
}

std::shared_ptr<CosArgs> CosMgr::NewArgs(CosArgs::Type type, const std::string& unionID) const {
  // Each transfer gets its own copy of the settings, so the changes made along the way do not
  // reach the stored configuration. cosPath is left empty here and is read only after GetToken has
  // succeeded.
  auto args = std::make_shared<CosArgs>();
  args->type = type;
  args->region = cosArgsConfig_.region;
  args->bucket = cosArgsConfig_.bucket;
  args->url = cosArgsConfig_.url;
  // The project's own folder in the store (the configuration's name).
  args->projectName = cosArgsConfig_.projectName;
  args->unionID = unionID;
  return args;
}

void CosMgr::GetUser(Callback getAction) {
  if (!Ready("GetUser")) return;
  const std::string id = Q_SDK::Tools::GetTkID();
  Log::i("====TkID" + id);
  auto args = NewArgs(CosArgs::Type::User, id);
  // The storage call takes folder and file name separately, so the identity path is split: "a/b"
  // would be saved as file "b" in folder "a" under the persistent data folder.
  const fs::path identity(engine::DataLayout::kIdentity);
  args->savePathDir = Under(identity.parent_path().string());
  args->savedFileName = identity.filename().string();
  args->showLoading = false;
  Download(std::move(args), std::move(getAction));
}

void CosMgr::PutUser() {
  if (!Ready("PutUser")) return;
  auto args = NewArgs(CosArgs::Type::User, Q_SDK::Tools::GetTkID());
  args->updateFilePath = Quorvan::Core::UserData::FilePath();
  args->showLoading = false;
  // The outcome is dropped; a failed upload shows only in the log and analytics.
  Upload(std::move(args), [](const CosRet&) {});
}

void CosMgr::HeadUser(HeadCallback callback) {
  if (!isInit_) {
    Log::w("Cos 还未 初始化!");
    // Answers straight away instead of staying silent. The status of -1 marks that no request was
    // made, since it can't be an HTTP status.
    CosHeadRet r;
    r.statusCode = -1;
    r.errorCode = -1;
    r.code = -1;
    r.Type = CosHeadRet::HeadRetType::Error;
    if (callback) callback(r);
    return;
  }
  auto args = NewArgs(CosArgs::Type::User, Q_SDK::Tools::GetTkID());
  args->showLoading = false;
  Head(std::move(args), std::move(callback));
}

void CosMgr::HeadData(const std::string& unionID, HeadCallback callback) {
  if (!Ready("HeadData")) return;
  // showLoading keeps its default of true here, so the answer hides the loading dialog, unlike in
  // HeadUser.
  Head(NewArgs(CosArgs::Type::Data, unionID), std::move(callback));
}

void CosMgr::GetData(const std::string& unionID, Callback callback) {
  if (!Ready("GetData")) return;
  auto args = NewArgs(CosArgs::Type::Data, unionID);
  // The target is the same file each time, cos_temp/get/cosdata.zip, whichever id is asked for.
  args->savePathDir = CosConst::downlocalDir();
  args->savedFileName = CosConst::localFileName;
  Download(std::move(args), std::move(callback));
}

void CosMgr::PutData(const std::string& unionID, Callback callback) {
  if (!Ready("PutData")) return;
  Upload(NewArgs(CosArgs::Type::Data, unionID), std::move(callback));
}

void CosMgr::PutLogData(const std::string& unionID, Callback callback) {
  if (!Ready("PutLogData")) return;
  Upload(NewArgs(CosArgs::Type::CrashLog, unionID), std::move(callback));
}

namespace {
// A player without an id would share one object with every other such player: refused
// before anything is asked.
bool RefuseWithoutId(const CosArgs& args) {
  if (!args.unionID.empty()) return false;
  Log::e("用户唯一标识为空");
  return true;
}
}  // namespace

void CosMgr::Download(std::shared_ptr<CosArgs> args, Callback callback) {
  // A refusal calls back before this function returns, so callers must be ready for an immediate
  // answer.
  if (RefuseWithoutId(*args)) {
    if (callback) callback(CosRet{-1, "empty player id"});
    return;
  }
  // The lambda holds args by shared pointer, which keeps it alive until the credentials and then
  // the storage answer have arrived.
  CosToken::GetToken(args, "get", [args, callback](bool ok) {
    if (!ok) {
      if (callback) callback(CosRet{-1, "GetToken fail"});
      return;
    }
    CosToken::ShowStep(*args, 3, "下载数据");
    Log::i("开始下载数据");
    host::Host::Current().objectStorage().GetObject(
        args->bucket, args->cosPath, args->savePathDir, args->savedFileName, ProgressLog("CosGetData"),
        OnMainThread([args, callback](const StorageResult& r) {
          // The dialog goes first, so it is already closed when the callback opens something of
          // its own.
          Hide(*args);
          CosRet ret;
          switch (r.kind) {
            case StorageResult::Kind::Success: ret = {0, ""}; break;
            // The code is the HTTP status here and for a server failure, but the SDK's own error
            // number for a client failure. Callers should test IsSuc and not compare particular
            // codes.
            case StorageResult::Kind::NotSuccessful: ret = {r.httpCode, r.message}; break;
            case StorageResult::Kind::ClientFailure:
              Log::e("code:" + std::to_string(r.errorCode) + "  msg:" + r.message);
              CosException("CosGet", "code:" + std::to_string(r.errorCode) + "  msg:" + r.message);
              ret = {r.errorCode, r.message};
              break;
            case StorageResult::Kind::ServerFailure:
              Log::e("code:" + r.errorText + "  msg:" + r.message);
              CosException("CosGet", "code:" + r.errorText + "  msg:" + r.message);
              ret = {r.httpCode, r.message};
              break;
          }
          // A failure never reads as success, whatever number it carries.
          if (r.kind != StorageResult::Kind::Success && ret.code == 0) ret.code = -1;
          if (callback) callback(ret);
        }));
  });
}

void CosMgr::Upload(std::shared_ptr<CosArgs> args, Callback callback) {
  if (RefuseWithoutId(*args)) {
    if (callback) callback(CosRet{-1, "empty player id"});
    return;
  }
  // The identity record may not have been written yet, and the upload needs a file to read. It is
  // stamped with the player id and saved first. This comes after the empty-id refusal, so an empty
  // id is never written into it.
  if (args->type == CosArgs::Type::User && !std::filesystem::exists(args->updateFilePath)) {
    auto& user = Quorvan::Core::UserData::GetData(false);
    user.SetTkId(args->unionID);
    user.Save();
  }
  CosToken::GetToken(args, "put", [args, callback](bool ok) {
    if (!ok) {
      if (callback) callback(CosRet{-1, "GetToken fail"});
      return;
    }
    CosToken::ShowStep(*args, 3, "上传数据");
    host::Host::Current().objectStorage().PutObject(
        args->bucket, args->cosPath, args->updateFilePath, ProgressLog("CosPutData"),
        OnMainThread([args, callback](const StorageResult& r) {
          Hide(*args);
          // The callback is declared to take a CosRet, so it sees code and msg; the status fields
          // belong to the derived part of the object.
          CosHeadRet ret;
          // Starts out as a failure and only Success changes that. An unsuccessful HTTP answer
          // thus keeps -1, with its status in statusCode, whereas Download puts the status in
          // code.
          ret.code = -1;
          ret.statusCode = r.httpCode;
          ret.errorCode = r.errorCode;
          if (r.kind == StorageResult::Kind::Success) {
            ret.code = 0;
            ret.Type = CosHeadRet::HeadRetType::HasData;
          } else if (r.kind == StorageResult::Kind::ClientFailure) {
            Log::e("code:" + std::to_string(r.errorCode) + "  msg:" + r.message);
            CosException("CosPut", "code:" + std::to_string(r.errorCode) + "  msg:" + r.message);
          } else if (r.kind == StorageResult::Kind::ServerFailure) {
            Log::e("code:" + r.errorText + "  msg:" + r.message);
            CosException("CosPut", "code:" + r.errorText + "  msg:" + r.message);
          }
          ret.msg = r.message;
          if (callback) callback(ret);
        }));
  });
}

void CosMgr::Head(std::shared_ptr<CosArgs> args, HeadCallback callback) {
  // Builds each failed answer the same way: code is always -1 and Type is Error. A statusCode of 0
  // means there is no HTTP status to report.
  auto error = [](int statusCode, int errorCode, std::string msg) {
    CosHeadRet r;
    r.code = -1;
    r.statusCode = statusCode;
    r.errorCode = errorCode;
    r.msg = std::move(msg);
    r.Type = CosHeadRet::HeadRetType::Error;
    return r;
  };
  if (RefuseWithoutId(*args)) {
    if (callback) callback(error(0, -1, "empty player id"));
    return;
  }
  // A query asks for credentials with the same "get" action as a download.
  CosToken::GetToken(args, "get", [args, callback, error](bool ok) {
    if (!ok) {
      if (callback) callback(error(0, -1, "GetToken fail"));
      return;
    }
    CosToken::ShowStep(*args, 3, "查询数据");
    Log::i("开始查询数据");
    host::Host::Current().objectStorage().HeadObject(
        args->bucket, args->cosPath, OnMainThread([args, callback, error](const StorageResult& r) {
          Hide(*args);
          CosHeadRet ret;
          // A 404 is a valid answer, not a failure: code is 0, so IsSuc is true, and Type is
          // NoData. A 403 gives code -1, statusCode 403 and Error. Callers must look at Type to
          // learn whether the object exists.
          auto byStatus = [&](int status, const std::string& msg) {
            if (status == 404) {
              ret.code = 0;
              ret.statusCode = 404;
              ret.msg = msg;
              ret.Type = CosHeadRet::HeadRetType::NoData;
            } else {
              ret = error(status, 0, msg);
            }
          };
          switch (r.kind) {
            case StorageResult::Kind::Success:
              ret.code = 0;
              ret.statusCode = r.httpCode;
              ret.Type = CosHeadRet::HeadRetType::HasData;
              break;
            case StorageResult::Kind::NotSuccessful: byStatus(r.httpCode, r.message); break;
            case StorageResult::Kind::ClientFailure:
              Log::e("code:" + std::to_string(r.errorCode) + "  msg:" + r.message);
              CosException("CosHead", "code:" + std::to_string(r.errorCode) + "  msg:" + r.message);
              // The SDK's number goes into errorCode, and the status is 0.
              ret = error(0, r.errorCode, r.message);
              break;
            case StorageResult::Kind::ServerFailure:
              // A missing object is an ordinary result, so it gets an information line and no
              // analytics event; byStatus then turns it into NoData.
              if (r.httpCode == 404) {
                Log::i("未查询到数据");
              } else {
                Log::e("code:" + r.errorText + "  msg:" + r.message);
                CosException("CosHead", "code:" + r.errorText + "  msg:" + r.message);
              }
              byStatus(r.httpCode, r.message);
              break;
          }
          if (callback) callback(ret);
        }));
  });
}
