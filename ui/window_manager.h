#pragma once
// Opens, finds and closes the full-screen windows by name. Each window is made once from the
// template of its name in the bundle "prefabs", initialised once and opened on every open.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/engine.h"
#include "engine/templates/template.h"
#include "foundation/log.h"
#include "foundation/singleton.h"
#include "ui/window_base.h"

class WindowManager : public engine::Behaviour {
 public:
  // Added to the game manager's object on first use.
  static WindowManager* Instance();
  // Starts loading every window template in the background.
  void Init();

  // The window of that name, made and initialised on first use, then opened. Null, with an
  // error log, when there is no template, it has no window class, or the window is not a T.
  template <class T = WindowBase>
  T* OpenWindow(WindowName Name) {
    WindowBase* window = OpenWindowBase(Name);
    if (!window) return nullptr;
    T* typed = dynamic_cast<T*>(window);
    if (!typed)
      Log::Fault(FaultKind::Program, "WindowManager",
                 "the window " + engine::EnumToString(Name) + " is not of the asked class");
    return typed;
  }
  // The live window (shown or hidden); null with a warning when none was made.
  template <class T = WindowBase>
  T* GetWindow(WindowName Name) {
    WindowBase* window = FindWindow(Name);
    if (!window) {
      Log::w("不存在已打开窗口：" + engine::EnumToString(Name));
      return nullptr;
    }
    return dynamic_cast<T*>(window);
  }
  // The live window without the warning, for tests of presence.
  WindowBase* FindWindow(WindowName Name) const;
  void CloseWindow(WindowName Name, bool isDelete = false);
  void CloseMainWindow();

  // Puts a template in the cache unless one of that name is there; true when added. The
  // preload's way in.
  bool AddTemplate(const std::string& name, std::shared_ptr<engine::Template> tmpl);
  bool HasTemplate(const std::string& name);
  // Starts decoding, off the main thread, the pictures of a window whose template is cached,
  // so that its first opening decodes none.
  void PreloadPictures(WindowName Name);

  std::map<WindowName, engine::Ref<WindowBase>> m_WindowDic;

 private:
  WindowBase* OpenWindowBase(WindowName Name);
  void Forget(WindowName Name);

  std::mutex m_WindowPrefabLock;
  std::map<std::string, std::shared_ptr<engine::Template>> m_WindowPrefabDic;
  static inline StaticRef<WindowManager> m_Instance;
};
