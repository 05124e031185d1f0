#pragma once
// The main in-game window with the bag.
#include <string>

#include "engine/ui/ui.h"
#include "ui/window_base.h"

class Window_Main : public WindowBase {
 public:
  // The main window as the window manager holds it; null with its warning when not made.
  static Window_Main* GetWindow();
  // Takes the item out of the saved bag.
  void DeleteItem(const std::string& name);
  // The item's pop-up has closed: no slot stays selected.
  void CloseBagPop();
  // Shows the player's gold in the gold counter.
  void RefreGold();

  std::string m_SelectedItem;
  engine::Ref<engine::Text> m_GoldNum;
};
