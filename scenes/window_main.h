#pragma once
// The main in-game window with the bag.
#include <string>

#include "ui/window_base.h"

class Window_Main : public WindowBase {
 public:
  // Opens (or reuses) the main window.
  static Window_Main* OpenWindow();
  // The main window as the window manager holds it; null with its warning when not made.
  static Window_Main* GetWindow();
  void Init(WindowName Name) override;
  // Takes the item out of the saved bag.
  void DeleteItem(const std::string& name);
  // The item's pop-up has closed: no slot stays selected.
  void CloseBagPop();
  // true: seen and taking input; false: transparent and letting rays pass.
  void SetVisible(bool value);
  bool Visible() const { return visible_; }
  // Rebuilds the bag column from the chapter's bag archive.
  void ResetBagInfo();
  // Refreshes the phone button's light from the phone.
  void CheckNew();
  // The map button shows exactly when "Mission{N}MapUnlock" is done.
  void UnlockMap();

  std::string m_SelectedItem;
  engine::Ref<engine::GameObject> m_MapBtn;
  // Whether the phone button's light is on.
  bool m_HasNew = false;

 private:
  bool visible_ = true;
};
