#pragma once
// Calls from the game's folders up into the game manager, which wires the game together from
// the folder above them all (game/). The game manager sets them when it wakes; unset, they do
// the harmless thing said beside them.
#include <functional>

#include "engine/engine.h"
#include "foundation/static_state.h"

struct GameLinks {
  // The game manager's object, which carries the shared managers (windows, sound, missions,
  // named routines). Unset, or the game manager gone: null.
  static inline std::function<engine::GameObject*()> GetManagerObject;
  // Back to the title from a chapter. Unset, or the game manager gone: nothing.
  static inline std::function<void()> OnBackToStart;

  static engine::GameObject* ManagerObject() { return GetManagerObject ? GetManagerObject() : nullptr; }
  static void BackToStart() {
    if (OnBackToStart) OnBackToStart();
  }
  // The next game manager sets them again.
  static void ResetStatics() {
    GetManagerObject = nullptr;
    OnBackToStart = nullptr;
  }
  QUORVAN_STATIC_STATE(GameLinks, ResetStatics);
};
