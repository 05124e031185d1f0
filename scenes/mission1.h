#pragma once
// The root of chapter 1.
#include <memory>
#include <string>
#include <vector>

#include "scenes/mission_base.h"

class Mission1 : public MissionBase {
 public:
  void Init(MissionName Name) override { MissionBase::Init(Name); }
  void MissionEnd() override { MissionBase::MissionEnd(); }
  // Plays the effect when the name is not empty.
  void PlayEffect(const std::string& SoundName);

  // The school-bag lock's colour code: one array, shared with the phone lights that show it;
  // the lock draws into it in place.
  std::shared_ptr<std::vector<int>> m_SchoolBagKey = std::make_shared<std::vector<int>>();
};
