#pragma once
// The condition-triggered interstitials, at most one per condition.
#include <string>

#include "engine/engine.h"

class ShowAdManager : public engine::Behaviour {
 public:
  // Made with its persistent object on first use.
  static ShowAdManager* Instance();
  // Loads the condition table "ShowAdData" from the bundle gamedatas.
  void Init();
  void ShowAd(const std::string& condition);
  bool isInit() const { return isInit_; }

 private:
  bool isInit_ = false;
  static inline engine::Ref<ShowAdManager> s_instance;
};
