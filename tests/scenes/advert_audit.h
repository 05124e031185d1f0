#pragma once
// Unasked adverts come at calm moments: each save key the condition-advert table lists is
// watched frame by frame through a road, and from the frame it is first written (when its
// interstitial would show) for a second and a half the screen must not be in the chapter's
// tutorial, nor show a new clue's card, an item's card or the common dialog.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gamedata/data_mgr.h"
#include "platform/ads/show_ad_manager.h"
#include "scenes/window_main.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace scenes_testing {

class AdvertAudit {
 public:
  // After every frame of the road.
  void Frame(double now) {
    ShowAdManager* ads = ShowAdManager::Instance();
    if (!ads || !ads->m_ShowAdData) return;
    for (const ShowAdInfo& row : ads->m_ShowAdData->showAdData) {
      if (row.condition.empty() || row.condition == "DeleteData") continue;
      const std::string key = std::to_string(DataMgr::NowChapter()) + ":" + row.condition;
      if (!written_.count(key) && DataMgr::IsDo(row.condition)) written_[key] = now;
    }
    for (const auto& [key, at] : written_) {
      if (now - at > 1.5) continue;
      const std::string bad = WhatIsShown();
      if (!bad.empty() && said_.insert(key + bad).second) faults_.push_back(key + ": written while " + bad);
    }
  }
  const std::vector<std::string>& faults() const { return faults_; }
  // The listed keys written on the road, with the chapter they were written in.
  std::vector<std::string> written() const {
    std::vector<std::string> out;
    for (const auto& [key, at] : written_) out.push_back(key);
    return out;
  }

 private:
  static bool Open(WindowName name) {
    WindowBase* w = WindowManager::Instance() ? WindowManager::Instance()->FindWindow(name) : nullptr;
    return w && w->gameObject()->activeInHierarchy();
  }
  // What of the moments an advert must not break is on the screen, or nothing.
  static std::string WhatIsShown() {
    UIRoot* root = UIRoot::Instance();
    if (root && root->m_Guide && root->m_Guide->gameObject()->activeInHierarchy())
      return "the tutorial steers the taps";
    if (Open(WindowName::Window_CW)) return "the common dialog or a clue's card shows";
    if (Window_Main* main = Window_Main::GetWindow()) {
      for (const char* card : {"ItemHint", "CompoundGetItem"})
        if (engine::GameObject* go = main->gameObject()->FindChild(card); go && go->activeInHierarchy())
          return std::string("an item's card shows (") + card + ")";
    }
    return "";
  }

  std::map<std::string, double> written_;
  std::vector<std::string> faults_;
  std::set<std::string> said_;
};

}  // namespace scenes_testing
