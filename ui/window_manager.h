#pragma once
// Opens, finds and closes the full-screen windows by name.
#include <map>

#include "engine/engine.h"
#include "ui/window_base.h"

class WindowManager : public engine::Behaviour {
 public:
  // Added to the game manager's object on first use.
  static WindowManager* Instance();
  void Init();
  // The open window of that name, else one made from its template in the bundle "prefabs";
  // null, with an error log, when there is no template or it has no window class.
  WindowBase* OpenWindow(WindowName name);
  WindowBase* GetWindow(WindowName name);
  void CloseWindow(WindowName name, bool destroy = false);

 private:
  std::map<WindowName, engine::Ref<WindowBase>> windows_;
  static inline engine::Ref<WindowManager> s_instance;
};
