// What the quick-move map's go button opens, for the interface's decoding ahead
// (ui/screen_ready.h): the panel of the place picked on it.
#include "menus/window_quick_move.h"
#include "ui/screen_ready.h"

namespace {

bool QuickMoveExits(const engine::PersistentCall& call, ScreenReady::Pictures&) {
  auto* map = dynamic_cast<QuickMoveMap*>(call.target.Get());
  if (!map) return false;
  if (call.methodName == "Btn_Move" && map->m_PanelIndex >= 0) ScreenReady::PrefetchPanel(map->m_PanelIndex);
  return true;
}

[[maybe_unused]] const bool kExits = (ScreenReady::AddExitRule(&QuickMoveExits), true);

}  // namespace
