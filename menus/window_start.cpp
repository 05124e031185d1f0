#include "menus/window_start.h"

#include "foundation/log.h"
#include "ui/window_manager.h"

Window_Start* Window_Start::OpenWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? dynamic_cast<Window_Start*>(wm->OpenWindow(WindowName::Window_Start)) : nullptr;
}

void Window_Start::CloseWindow() {
  if (WindowManager* wm = WindowManager::Instance()) wm->CloseWindow(WindowName::Window_Start, false);
}

void Window_Start::Open() {
  WindowBase::Open();
  engine::LogInfo("Title window open");
}

QUORVAN_COMPONENT(Window_Start, WindowBase, FIELD(ChapterNum));
