/*
 * Obtains temporary storage credentials for a transfer in two asynchronous steps: first a
 * timestamp, then a POST that carries that timestamp encrypted. GetToken drives both steps and
 * passes one shared CosArgs through the callbacks, so the credentials, object key and upload path
 * end up where the caller can read them. GetTime asks its endpoints through StartTimeRun, whose
 * TimeRun record is shared by the parallel requests. A time of 0 stands for failure along the way,
 * and GetToken turns it into done(false).
 */
#include "platform/cloud/cos_token.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "foundation/build_setting.h"
#include "foundation/http_client.h"
#include "foundation/log.h"
#include "foundation/secret_settings.h"
#include "foundation/tools.h"
#include "host/host.h"
#include "platform/analytics/analytics_ga.h"
#include "platform/android/native_loading_dialog.h"
#include "platform/time/get_server_time.h"
#include "platform/time/http_time_client.h"

namespace {

using Quorvan::Core::HttpClient;
using Quorvan::Core::HttpRet;
using Quorvan::Core::SecretSettings;

void CosException(const std::string& key, const std::string& text) {
  if (!text.empty()) AnalyticsGA::OnEvent("cos_exc", AnalyticsParams{{key, text}});
}

// The text of a member, "" when it is missing or not a text.
std::string TextOf(const nlohmann::ordered_json& j, const char* name) {
  auto it = j.find(name);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
int64_t NumberOf(const nlohmann::ordered_json& j, const char* name, int64_t fallback) {
  auto it = j.find(name);
  return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}

// One run of the time requests: the first positive answer, or 0 when all failed.
struct TimeRun {
  // Requests sent and not yet answered; a failure is final only when this is back at 0.
  int pending = 0;
  // Set by the first positive time, so that done is not run again by a slower request.
  bool answered = false;
  // The latest non-empty failure message, handed to done when no request succeeded.
  std::string error;
  double started = 0;
  std::function<void(int64_t, double elapsed, const std::string& error)> done;
};

void AskTime(const std::shared_ptr<TimeRun>& run, const std::string& url, bool plain) {
  ++run->pending;
  HttpClient::Get(url, [run, plain](const HttpRet& ret) {
    --run->pending;
    if (run->answered) return;
    int64_t seconds = 0;
    if (ret.isOk()) {
      std::string value = ret.text();
      HttpRet::Fault fault = HttpRet::Fault::WrongShape;
      if (!plain) {
        const auto j = HttpRet::ParseJson(value, true, &fault);
        // value still holds the raw reply here. Without the clear, a reply that has no time member
        // would have its other digits read as the time.
        value.clear();
        if (j && j->contains("time"))
          value = (*j)["time"].is_string()           ? (*j)["time"].get<std::string>()
                  : (*j)["time"].is_number_integer() ? (*j)["time"].dump()
                                                     : std::string();
      }
      seconds = Q_SDK::HttpTimeClient::FirstTenDigits(value);
      if (seconds <= 0) ret.Refused(fault);
    }
    if (seconds > 0) {
      // Marked before done runs, so the answer of the other endpoint returns at the check above.
      run->answered = true;
      run->done(seconds, engine::Time::realtimeSinceStartupAsDouble() - run->started, {});
      return;
    }
    if (!ret.msg.empty()) run->error = ret.msg;
    if (run->pending == 0) run->done(0, 0, run->error);
  });
}

void StartTimeRun(const std::string& region, std::function<void(int64_t, double, const std::string&)> done) {
  auto run = std::make_shared<TimeRun>();
  run->started = engine::Time::realtimeSinceStartupAsDouble();
  run->done = std::move(done);
  std::vector<std::pair<std::string, bool>> urls;
  if (region == "ap-hongkong") {
    if (auto u = SecretSettings::ServiceUrl("googleTimeHost", "/play/log/timestamp")) urls.emplace_back(*u, true);
    if (auto u = SecretSettings::ServiceUrl("cosTimeHostEN", "/time_json.php")) urls.emplace_back(*u, false);
  } else if (auto u = SecretSettings::ServiceUrl("cosTimeHostCN", "/time_json.php")) {
    urls.emplace_back(*u, false);
  }
  // With no request sent, no reply would ever run done, so the failure is reported here.
  if (urls.empty()) {
    run->done(0, 0, "no time endpoint is set");
    return;
  }
  for (const auto& [url, plain] : urls) AskTime(run, url, plain);
}

}  // namespace

void CosTime::GetTime(const std::string& region, std::function<void(int64_t)> callback) {
  auto fail = [callback](const std::string& error) {
    Log::w("CosToken", "get time fail");
    CosException("CosTimeError", error);
    if (callback) callback(0);
  };
  StartTimeRun(region, [region, callback, fail](int64_t seconds, double elapsed, const std::string& error) {
    if (seconds <= 0) return fail(error);
    // A start at 100.0 s with an answer at 109.5 s gives 9.5 and is used; an answer at 110.0 s
    // gives 10.0 and starts a second run. The second run ignores its own elapsed time, so there
    // are at most two.
    if (elapsed < 10.0) {
      if (callback) callback(seconds);
      return;
    }
    // A late answer is stale by the time it is used: ask once more and take that one.
    StartTimeRun(region, [callback, fail](int64_t again, double, const std::string& error2) {
      if (again <= 0) return fail(error2);
      if (callback) callback(again);
    });
  });
}

void CosToken::ShowStep(const CosArgs& args, int step, const std::string& text) {
  if (args.showLoading) NativeLoadingDialog::ShowLoading("", std::to_string(step) + "." + text);
}

// Prefix "p", seconds 1700000000 and path "a/b" give the plain text "p:1700000000:a/b", which is
// then encrypted. The order and the colons are part of what is sent, so both ends have to agree on
// them.
std::optional<std::string> CosToken::Credential(const std::string& prefix, int64_t seconds, const std::string& path) {
  return Quorvan::Core::UserData::AesEncrypt_ECB(prefix + ":" + std::to_string(seconds) + ":" + path,
                                                 Quorvan::Core::UserData::Key());
}

bool CosToken::ReadKeyReply(const std::string& reply, CosArgs& args, std::optional<HttpRet::Fault>* fault) {
  HttpRet::Fault why{};
  const auto read = HttpRet::ParseJson(reply, true, &why);
  if (!read) {
    if (fault) *fault = why;
    return false;
  }
  const nlohmann::ordered_json& j = *read;
  // A missing or non-integer err_code counts as 1, an error, so a reply succeeds only when it
  // states a code of 0 or below.
  const int64_t errCode = NumberOf(j, "err_code", 1);
  const std::string id = TextOf(j, "secretid");
  const std::string key = TextOf(j, "secretkey");
  const std::string token = TextOf(j, "token");
  // A service's own error is an answer; a reply without it and without the credentials is not.
  if (errCode <= 0 && (id.empty() || key.empty() || token.empty()) && fault) *fault = HttpRet::Fault::WrongShape;
  if (errCode > 0 || id.empty() || key.empty() || token.empty()) return false;
  // Writing starts only after every check has passed, which is what leaves args untouched on
  // failure.
  args.secretid = id;
  args.secretkey = key;
  args.token = token;
  args.expire_time = NumberOf(j, "expire_time", 0);
  args.err_code = static_cast<int>(errCode);
  args.err_msg = TextOf(j, "err_msg");
  args.otherStr = reply;
  // The object key depends on the kind of transfer: union ID 42 gives "user/42.txt", and the data
  // archive has one fixed key per access path. A crash log adds the time to the second, so logs
  // from different seconds get different keys. The two archive kinds also name the local file, the
  // same one CosZipUtil::ZipData writes.
  switch (args.type) {
    case CosArgs::Type::User: args.cosPath = "user/" + args.unionID + ".txt"; break;
    case CosArgs::Type::Data:
      args.cosPath = args.AccessPath() + "/clouddata.zip";
      args.updateFilePath = CosConst::putdataPath() + "/" + CosConst::putdataFileName;
      break;
    case CosArgs::Type::CrashLog:
      args.cosPath = args.AccessPath() + "/logdata" + Q_SDK::Tools::GetStringTime("yyyyMMddHHmmss") + ".zip";
      args.updateFilePath = CosConst::putlogPath() + "/" + CosConst::putlogFileName;
      break;
  }
  return true;
}

void CosToken::GetToken(std::shared_ptr<CosArgs> args, const std::string& action, std::function<void(bool)> done) {
  // Runs before done on each way out, so a dialog that done opens is not closed by this exchange.
  auto hide = [args] {
    if (args->showLoading) NativeLoadingDialog::HideLoading();
  };
  ShowStep(*args, 1, "连接服务器");
  Log::i("开始获取服务器时间");
  // Continues from either source of the time chosen at the end of GetToken, and treats 0 or less
  // as a failed time request.
  auto exchange = [args, action, done, hide](int64_t seconds) {
    if (seconds <= 0) {
      Log::i("服务器时间获取失败!");
      hide();
      return done(false);
    }
    ShowStep(*args, 2, "换取临时密钥");
    Log::i("开始换取临时密钥");
    auto fail = [done, hide](const std::string& error) {
      Log::e("换取临时密钥失败! error:" + error);
      CosException("CosPostToken", error);
      hide();
      done(false);
    };
    const auto credential = Credential(SecretSettings::Get("cosCredentialPrefix"), seconds, args->AccessPath());
    if (!credential) return fail("the identity-file key is not 16 bytes");
    // An address in args takes precedence; the configured endpoint is only the fallback.
    std::string url = args->url;
    if (url.empty()) url = SecretSettings::ServiceUrl("cosKeyHostCN", "/cos/tmpkey").value_or("");
    if (url.empty()) return fail("no temporary-key endpoint is set");
    const std::string body = COSPostData{action, *credential}.ToJson();
    HttpClient::Post(url, body, [args, done, hide, fail](const HttpRet& ret) {
      // A reply without all three credentials cannot sign anything.
      std::optional<HttpRet::Fault> fault;
      // A failed request is not parsed at all, so fault stays empty and only the message of the
      // request is reported.
      if (!ret.isOk() || !ReadKeyReply(ret.text(), *args, &fault)) {
        if (fault) ret.Refused(*fault);
        return fail(ret.msg);
      }
      Log::i("换取临时密钥成功!");
      hide();
      if (engine::World::Current())
        host::Host::Current().objectStorage().SetCredentials(
            {args->secretid, args->secretkey, args->token, args->start_time, args->expire_time});
      done(true);
    });
  };
  // Only a User transfer may use the local toolbox time, and only once IsGetServerTime reports
  // true. The other types ask the time endpoints on each exchange.
  if (args->type == CosArgs::Type::User && Q_SDK::GetServerTime::IsGetServerTime())
    exchange(Q_SDK::Tools::GetNowTimeStamp());
  else CosTime::GetTime(args->region, exchange);
}
