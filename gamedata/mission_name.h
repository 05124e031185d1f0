#pragma once
// The chapters; a value's name names the chapter's save archives and its root template.
#include <string>

#include "engine/core/type_registry.h"

enum class MissionName {
  Mission1 = 1,
  Mission2 = 2,
  Mission3 = 3,
  Mission4 = 4,
  Mission5 = 5,
  Mission6 = 6,
  Mission7 = 7
};

QUORVAN_ENUM_NAMES(MissionName, {MissionName::Mission1, "Mission1"}, {MissionName::Mission2, "Mission2"},
                   {MissionName::Mission3, "Mission3"}, {MissionName::Mission4, "Mission4"},
                   {MissionName::Mission5, "Mission5"}, {MissionName::Mission6, "Mission6"},
                   {MissionName::Mission7, "Mission7"});

// "Mission1" to "Mission7"; the decimal text for a number that is no chapter.
inline std::string MissionNameText(int missionIndex) {
  if (missionIndex >= 1 && missionIndex <= 7) return "Mission" + std::to_string(missionIndex);
  return std::to_string(missionIndex);
}
