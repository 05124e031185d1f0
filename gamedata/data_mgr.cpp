/*
 * Turns typed values into the texts GameDataManager stores, and back again, for the chapter
 * archive, the settings and the analytics flags. Chapter writes meet in the two-argument SaveDo,
 * while integers are read back through SavedInt in all three stores. Nothing stored is cached
 * here, so a getter asks GameDataManager afresh on each call. Only the review chapter lives in
 * memory, and IsReView decides whether it or the saved chapter is used.
 */
#include "gamedata/data_mgr.h"

#include <limits>

#include "foundation/json_util.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "gamedata/game_data_manager.h"

namespace {
// Gives nothing when the text cannot be read, which leaves the choice of fallback to the caller: 0
// for flags, the caller's default for GetInt, a logged fallback for settings.
std::optional<int32_t> SavedInt(const std::string& text) {
  return Quorvan::Core::NumberText::Read<int32_t>(text, Quorvan::Core::kSavedNumber);
}
}  // namespace

// On failure `out` is left untouched, so the result has to be checked before it is used.
bool DataMgr::ParseFloat(const std::string& text, float& out) {
  auto v = Quorvan::Core::json_detail::ParseFloat(text);
  if (!v) return false;
  out = static_cast<float>(*v);
  return true;
}

std::string DataMgr::FloatText(float value) { return Quorvan::Core::NumberText::Write(value); }

// ---- chapter archive ----------------------------------------------------------------------
void DataMgr::SaveDo(const std::string& Key) { SaveDo(Key, "1"); }
void DataMgr::SaveDo(const std::string& Key, const std::string& Value) { GameDataManager::SaveData(Key, Value); }
void DataMgr::SaveInt(const std::string& Key, int Value) { SaveDo(Key, std::to_string(Value)); }
void DataMgr::SaveString(const std::string& Key, const std::string& Value) { SaveDo(Key, Value); }
void DataMgr::SaveBool(const std::string& Key, bool Value) { SaveDo(Key, Value ? "1" : "0"); }
void DataMgr::SaveFloat(const std::string& Key, float Value) { SaveDo(Key, FloatText(Value)); }
void DataMgr::SaveLong(const std::string& Key, int64_t Value) { SaveDo(Key, std::to_string(Value)); }

// Any positive number counts as done, not just the "1" that SaveDo writes: after SaveInt with 3
// the key is done, after 0 or -2 it is not.
bool DataMgr::IsDo(const std::string& Key) { return SavedInt(GameDataManager::GetData(Key, "")).value_or(0) > 0; }

int DataMgr::GetInt(const std::string& Key, int defaultValue) {
  return SavedInt(GameDataManager::GetData(Key, "")).value_or(defaultValue);
}

std::string DataMgr::GetString(const std::string& Key, const std::string& DefaultValue) {
  return GameDataManager::GetData(Key, DefaultValue);
}

float DataMgr::GetFloat(const std::string& Key, float defaultValue) {
  float v = 0;
  return ParseFloat(GameDataManager::GetData(Key, ""), v) ? v : defaultValue;
}

bool DataMgr::GetBool(const std::string& Key, bool defaultValue) {
  const std::string text = GameDataManager::GetData(Key, "");
  // Must come before the last test, which would read an empty text as true.
  if (text.empty()) return defaultValue;
  if (text == "true") return true;
  return text != "0";
}

void DataMgr::DeleteLast() { GameDataManager::DeleteLast(); }

std::string DataMgr::ExitSceneName() { return GetString("ExitSceneName", ""); }
void DataMgr::SetExitSceneName(const std::string& value) { SaveString("ExitSceneName", value); }

// ---- settings -----------------------------------------------------------------------------
int DataMgr::IntSetting(const char* key, const char* defaultText, int fallback) {
  // `defaultText` goes to the store as the default for the key, while `fallback` answers for a
  // stored text that is no number. A Gold setting of "abc" logs the fault and reads as 0; the bad
  // text stays stored, so the next read logs again.
  const std::string text = GameDataManager::GetSetttingData(key, std::string(defaultText));
  if (auto v = SavedInt(text)) return *v;
  // Only ever written as a decimal integer; anything else is damage, not a reason to stop.
  Log::Fault(
      FaultKind::Input, "DataMgr",
      std::string("the setting ") + key + " holds \"" + text + "\", not a number; using " + std::to_string(fallback));
  return fallback;
}

bool DataMgr::TrueSetting(const char* key, const char* defaultText) {
  // The comparison is exact, so "true" or "1" reads as false. Setters therefore write "True" or
  // "False", unlike SaveBool, which writes "1" or "0".
  return GameDataManager::GetSetttingData(key, std::string(defaultText)) == "True";
}

int DataMgr::Gold() { return IntSetting("Gold", "0", 0); }
void DataMgr::SetGold(int value) { GameDataManager::SaveSetting("Gold", std::to_string(value)); }
int DataMgr::AdCount() { return IntSetting("AdCount", "0", 0); }
void DataMgr::SetAdCount(int value) { GameDataManager::SaveSetting("AdCount", std::to_string(value)); }
bool DataMgr::IsBuyAd() { return TrueSetting("BuyAd", "False"); }
void DataMgr::SetIsBuyAd(bool value) { GameDataManager::SaveSetting("BuyAd", value ? "True" : "False"); }
bool DataMgr::IsAppraise() { return TrueSetting("Appraise", "False"); }
void DataMgr::SetIsAppraise(bool value) { GameDataManager::SaveSetting("Appraise", value ? "True" : "False"); }
bool DataMgr::IsOpenSound() { return TrueSetting("OpenSound", "True"); }
void DataMgr::SetIsOpenSound(bool value) { GameDataManager::SaveSetting("OpenSound", value ? "True" : "False"); }
bool DataMgr::IsPrivacyOk() { return TrueSetting("IsPrivacyOk", "False"); }
void DataMgr::SetIsPrivacyOk(bool value) { GameDataManager::SaveSetting("IsPrivacyOk", value ? "True" : "False"); }
int DataMgr::Language() { return IntSetting("Language", "-1", -1); }
void DataMgr::SetLanguage(int value) { GameDataManager::SaveSetting("Language", std::to_string(value)); }

int DataMgr::NowChapter() {
  // IsReView has to be set before SetNowChapter is called for a review, or the number lands in the
  // settings. With 3 saved and 1 set during review, this gives 1, and 3 again once review mode
  // ends.
  if (IsReView) return reviewChapter;
  return IntSetting("NowChapter", "1", 1);
}
void DataMgr::SetNowChapter(int value) {
  if (IsReView) reviewChapter = value;
  else GameDataManager::SaveSetting("NowChapter", std::to_string(value));
}

bool DataMgr::IsGuideOK() { return TrueSetting("IsGuideOK", "False"); }
void DataMgr::SetIsGuideOK(bool value) {
  // Finishing the guide also marks GuideEnd as done in the chapter archive. Passing false resets
  // only the setting and leaves that flag standing.
  if (value) SaveDo("GuideEnd");
  GameDataManager::SaveSetting("IsGuideOK", value ? "True" : "False");
}

// ---- analysis archive ---------------------------------------------------------------------
void DataMgr::SaveDoAnalysis(const std::string& Key) { GameDataManager::SaveAnalysisData(Key, "1"); }

bool DataMgr::IsDoAnalysis(const std::string& Key) {
  return SavedInt(GameDataManager::GetAnalysisData(Key, "")).value_or(0) > 0;
}
