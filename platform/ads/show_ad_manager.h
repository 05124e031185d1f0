#pragma once
// Condition adverts: interstitials shown at chosen moments of the story. The table
// "ShowAdData" lists conditions (save keys, or "DeleteData"); a listed condition shows at
// most one interstitial per chapter archive, recorded as the done flag condition + "_AD".
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/singleton.h"

struct ShowAdInfo {
  int32_t ID = 0;
  std::string condition;
  int32_t isPay = 0;
};

struct ShowAdData {
  std::vector<ShowAdInfo> showAdData;
  std::map<std::string, ShowAdInfo> m_Dic;
};

class ShowAdManager : public engine::Behaviour {
 public:
  // Made with its persistent object on first use; null (with a warning) when that fails.
  static ShowAdManager* Instance();
  // Reads "ShowAdData" from the bundle gamedatas. A missing or unreadable table gives no
  // rows; a condition listed twice keeps its first row, with a warning.
  void Init();
  // The same from the table's text; null stands for a missing asset.
  void InitFromText(const std::string_view* text);
  const ShowAdInfo* GetShowAdInfoByID(const std::string& condition) const;
  // The row's isPay, or -1 when no row lists the condition.
  int32_t GetPlayState(const std::string& condition) const;
  void ShowAd(const std::string& condition);
  void ShowInterstitialAd(const std::string& condition);
  bool isInit() const { return m_ShowAdData.has_value(); }

  std::optional<ShowAdData> m_ShowAdData;
  static std::map<std::string, std::string>& m_ShowAdSettingDic();
  static void ResetStatics() { m_ShowAdSettingDic().clear(); }
  QUORVAN_STATIC_STATE(ShowAdManager, ResetStatics);

 private:
  static inline StaticRef<ShowAdManager> m_Instance;
};
