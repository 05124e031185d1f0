#include "menus/window_tips.h"

#include "ui/window_manager.h"

Window_Tips* Window_Tips::OpenWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? wm->OpenWindow<Window_Tips>(WindowName::Window_Tips) : nullptr;
}

void Window_Tips::Init(WindowName Name) {
  WindowBase::Init(Name);
  isOpen = false;
}

void Window_Tips::Open() {
  WindowBase::Open();
  isOpen = true;
}

void Window_Tips::Close() {
  isOpen = false;
  WindowBase::Close();
}

QUORVAN_COMPONENT(Window_Tips, WindowBase);
