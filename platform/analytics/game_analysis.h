#pragma once
// The analytics hook: every chapter-archive write hands its key here.
#include <string>

class GameAnalysis {
 public:
  // Reports the statistics missions the key starts or finishes and the level it reaches,
  // once per key (the key is then marked in the analysis archive); then offers the
  // condition advert listed for the key. Raises nothing.
  static void SaveData(const std::string& key);
  // A rewarded advert earned gold: the event "看广告得得金币" with {"看广告得金币": 1}. Logged
  // until the analytics SDK is wired.
  static void VideoGetGold();
  // Records a consumption point.
  static void OnUse(const std::string& item, int itemNumber);
};
