#pragma once
// Key tests the chapter-2 panels and close-ups share, and the touch blockers they hold across
// a wait.
#include <algorithm>
#include <string>
#include <vector>

#include "gamedata/data_mgr.h"
#include "ui/game_base.h"

class MPanelBase;

namespace m2 {

inline bool AllDone(const std::vector<std::string>& keys) {
  return std::all_of(keys.begin(), keys.end(), [](const std::string& k) { return DataMgr::IsDo(k); });
}

// A paragraph counts as seen once the dialogue window has stored its watch key.
inline bool Seen(const std::string& paragraph) { return DataMgr::IsDo("WatchChat" + paragraph); }

// Entry `i` of a template list, or "" when the list is shorter.
inline std::string At(const std::vector<std::string>& list, size_t i) {
  return i < list.size() ? list[i] : std::string();
}

// A panel's first-visit thread: delivered while the panel's own opening key is not yet done.
void FirstVisitThread(MPanelBase& panel, const std::string& thread, const std::string& remind);

// Blockers held across a wait. An object that dies during the wait gives them back from its
// OnDestroy, so the chapter never stays blocked behind a dropped delayed call.
struct HeldTouch {
  bool ui = false;
  bool scene = false;
  void HoldUI(GameBase& owner) {
    ui = true;
    owner.SetCanUITouch(false);
  }
  void ReleaseUI(GameBase& owner) {
    ui = false;
    owner.SetCanUITouch(true);
  }
  void HoldScene(GameBase& owner) {
    scene = true;
    owner.SetCanTouch(false);
  }
  void ReleaseScene(GameBase& owner) {
    scene = false;
    owner.SetCanTouch(true);
  }
  void ReleaseHeld(GameBase& owner) {
    if (ui) ReleaseUI(owner);
    if (scene) ReleaseScene(owner);
  }
};

}  // namespace m2
