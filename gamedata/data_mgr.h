#pragma once
// The one door to the saved state by key: done flags and typed values of the open chapter
// archive, the settings as typed properties, the analytics flags and review mode. Every
// chapter write also reaches the analytics hook.
#include <cstdint>
#include <string>

#include "foundation/static_state.h"

class DataMgr {
 public:
  static inline int MissionIndex = 0;
  static inline bool IsReView = false;

  // ---- chapter archive ----
  static void SaveDo(const std::string& Key);
  static void SaveDo(const std::string& Key, const std::string& Value);
  static void SaveInt(const std::string& Key, int Value);
  static void SaveString(const std::string& Key, const std::string& Value);
  static void SaveBool(const std::string& Key, bool Value);
  static void SaveFloat(const std::string& Key, float Value);
  static void SaveLong(const std::string& Key, int64_t Value);
  // Done: the stored text is a decimal integer above 0.
  static bool IsDo(const std::string& Key);
  static bool HaveKey(const std::string& Key) { return IsDo(Key); }
  static int GetInt(const std::string& Key, int defaultValue);
  static std::string GetString(const std::string& Key, const std::string& DefaultValue);
  static float GetFloat(const std::string& Key, float defaultValue);
  // Default when absent or empty; otherwise true unless the text is "0" (so "False" is true).
  static bool GetBool(const std::string& Key, bool defaultValue);
  static void DeleteLast();
  static std::string ExitSceneName();
  static void SetExitSceneName(const std::string& value);

  // ---- settings ----
  static int Gold();
  static void SetGold(int value);
  static int AdCount();
  static void SetAdCount(int value);
  static bool IsBuyAd();
  static void SetIsBuyAd(bool value);
  static bool IsAppraise();
  static void SetIsAppraise(bool value);
  static bool IsOpenSound();
  static void SetIsOpenSound(bool value);
  static bool IsPrivacyOk();
  static void SetIsPrivacyOk(bool value);
  static int Language();
  static void SetLanguage(int value);
  // In review mode the in-memory review chapter; the saved one is neither read nor written.
  static int NowChapter();
  static void SetNowChapter(int value);
  static bool IsGuideOK();
  static void SetIsGuideOK(bool value);

  // ---- analysis archive ----
  static void SaveDoAnalysis(const std::string& Key);
  static bool IsDoAnalysis(const std::string& Key);

  // Decimal texts in the C locale, read leniently (surrounding spaces, a leading sign); whole
  // numbers are read by Quorvan::Core::NumberText with kSavedNumber.
  static bool ParseFloat(const std::string& text, float& out);
  static std::string FloatText(float value);

 private:
  static int IntSetting(const char* key, const char* defaultText, int fallback);
  static bool TrueSetting(const char* key, const char* defaultText);
  static inline int reviewChapter = 1;

 public:
  static void ResetStatics() {
    MissionIndex = 0;
    IsReView = false;
    reviewChapter = 1;
  }
  QUORVAN_STATIC_STATE(DataMgr, ResetStatics);
};
