#include "foundation/build_setting.h"

#include <charconv>
#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/data_layout.h"
#include "engine/core/bounded_json.h"
#include "engine/core/files.h"
#include "foundation/number_text.h"
#include "foundation/crypto.h"
#include "foundation/file_util.h"
#include "foundation/log.h"
#include "foundation/secret_settings.h"

namespace Quorvan::Core {
namespace {
std::optional<UserData> g_userData;
// Set when the identity file could be neither read whole nor kept aside: it is never written
// over in this run, and the record lives in memory.
bool g_identityHeld = false;
std::optional<BuildSetting> g_setting;
}  // namespace

// ---- identity file ------------------------------------------------------------------------
std::string UserData::FilePath() {
  return engine::DataLayout::In(engine::Application::persistentDataPath(), engine::DataLayout::kIdentity).string();
}
std::string UserData::Key() { return SecretSettings::Get("identityFileKey"); }
void UserData::ResetCache() {
  g_userData.reset();
  g_identityHeld = false;
}

namespace {
// Keeps the identity file aside before anything writes over it: moved when it cannot be read,
// else a copy of `bytes`. The log names the file only, never its content.
void KeepIdentityAside(const std::string& why, const std::string* bytes) {
  const std::string path = UserData::FilePath();
  std::string error;
  const bool kept = bytes ? engine::files::KeepCopyAside(path, *bytes, &error) : engine::files::KeepAside(path, &error);
  if (kept) {
    Log::Fault(FaultKind::Input, "UserData",
               "the identity file quorvan.data " + why + "; kept aside as quorvan.data.bad");
    return;
  }
  if (!g_identityHeld)
    // Not kept aside: an error, as a failed delete is.
    Log::e(Log::FaultLine("UserData", "", "",
                          "the identity file quorvan.data " + why + " and cannot be kept aside (" + error +
                              "); it is left untouched and this run keeps the record in memory only"));
  g_identityHeld = true;
}
}  // namespace

UserData& UserData::GetData(bool reload) {
  if (g_userData && !reload) return *g_userData;
  // A write cut off by a crash leaves its temporary file; the identity file itself is whole.
  engine::files::RemoveWriteLeftovers(FilePath());
  auto read = engine::files::Read(FilePath(), engine::files::kMaxSmallFileBytes);
  if (read.status == engine::files::ReadStatus::Unreadable) {
    KeepIdentityAside("cannot be read (" + read.error + ")", nullptr);
  } else if (read.status == engine::files::ReadStatus::Ok) {
    std::string text = FileUtil::DecodeText(read.bytes);
    bool readable = !text.empty();
    if (readable && text.front() != '{') {
      auto plain = AesDecrypt_ECB(text, Key());
      if (plain) text = std::move(*plain);
      else readable = false;  // not ours or another key: keep what is cached
      if (!readable) KeepIdentityAside("does not decrypt under the identity-file key", &read.bytes);
    }
    if (readable) {
      // Bounded first: the fallback read below reports a document that nests too deep.
      Json parsed = engine::ParseJsonBounded(text);
      g_userData = parsed.is_discarded() ? JsonUtil::FromJsonPrivate<UserData>(text, "quorvan.data")
                                         : JsonUtil::FromJsonValue<UserData>(parsed, "quorvan.data", true);
      const Json readBack = g_userData ? JsonUtil::ToJsonValue(*g_userData) : Json();
      if (!g_userData) KeepIdentityAside("holds no identity record", &read.bytes);
      else if (!JsonUtil::KeepsAll(parsed, readBack)) KeepIdentityAside("was read only in part", &read.bytes);
      // Its record is written whole, so what a newer version added would be lost with it.
      else if (JsonUtil::HasUnknownMembers(parsed, readBack))
        KeepIdentityAside("holds members this version does not know", &read.bytes);
      else if (engine::JsonHasDuplicateKeys(text)) KeepIdentityAside("names a member twice", &read.bytes);
    }
  }
  if (!g_userData) g_userData.emplace();
  return *g_userData;
}

bool UserData::Save() {
  if (g_identityHeld) return false;
  const std::string json = JsonUtil::ToJson(*this);
  auto text = AesEncrypt_ECB(json, Key());
  if (!text) {
    Log::Fault(FaultKind::Content, "UserData",
               "the identity file was not written: the identity-file key is not 16 bytes");
    return false;
  }
  return FileUtil::WriteFileByPath(FilePath(), *text, FileAccess::OwnerOnly);
}

bool UserData::SetTkId(std::string value) {
  tkId = std::move(value);
  return Save();
}
bool UserData::SetIDName(std::string value) {
  idName = std::move(value);
  return Save();
}
bool UserData::SetIDNumber(std::string value) {
  idNumber = std::move(value);
  return Save();
}

std::optional<std::string> UserData::AesEncrypt_ECB(std::string_view str, std::string_view key) {
  if (str.empty() || key.size() != 16) return std::nullopt;
  auto out = crypto::AesEncrypt(str, key, crypto::BlockMode::ECB);
  if (!out) return std::nullopt;
  return crypto::Base64Encode(*out);
}

std::optional<std::string> UserData::AesDecrypt_ECB(std::string_view str, std::string_view key) {
  if (str.empty() || key.size() != 16) return std::nullopt;
  auto bytes = crypto::Base64Decode(str);
  if (!bytes) return std::nullopt;
  return crypto::AesDecrypt(*bytes, key, crypto::BlockMode::ECB);
}

// ---- build settings -----------------------------------------------------------------------
int32_t BuildSetting::DebugCode() {
  return NumberText::Read<int32_t>(SecretSettings::Get("debugCode"), NumberRule::Spaces).value_or(0);
}

void BuildSetting::ResetCache() { g_setting.reset(); }

BuildSetting& BuildSetting::InitSetting() {
  const std::filesystem::path dir = engine::Application::resourcesPath();
  for (const char* name : {"BuildSet.json", "BuildSet.txt", "BuildSet"}) {
    auto text = engine::files::ReadAll(dir / name, engine::files::kMaxSmallFileBytes);
    if (!text) continue;
    if (!text->empty()) g_setting = JsonUtil::FromJson<BuildSetting>(*text, "BuildSet");
    break;
  }
  if (!g_setting) g_setting.emplace();
  if (engine::Application::platform() == engine::RuntimePlatform::Android) {
    // The file is written by hand or by a script: a trailing newline is no fault.
    const auto code = NumberText::Read<int32_t>(FileUtil::ReadFile("sbc"), NumberRule::Spaces);
    const int32_t debugCode = DebugCode();
    if (code && debugCode != 0 && *code == debugCode) g_setting->db = debugCode;
  }
  return *g_setting;
}

bool BuildSetting::IsDB() {
  if (!g_setting) InitSetting();
  const int32_t code = DebugCode();
  return code != 0 && g_setting->db == code;
}
void BuildSetting::SetIsDB(bool value) {
  if (!g_setting) InitSetting();
  g_setting->db = value ? DebugCode() : 0;
  Save();
}
bool BuildSetting::IsAppBundle() {
  if (!g_setting) InitSetting();
  return g_setting->isAppBundle;
}
void BuildSetting::SetIsAppBundle(bool value) {
  if (!g_setting) InitSetting();
  g_setting->isAppBundle = value;
  Save();
}
void BuildSetting::Save() {
  if (!g_setting) InitSetting();
  FileUtil::WriteFileInProject("content/resources/BuildSet.json", JsonUtil::ToJson(*g_setting));
}

}  // namespace Quorvan::Core
