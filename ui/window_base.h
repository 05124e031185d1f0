#pragma once
// The base of every full-screen window: Init once, then Open on every open, Close to hide.
#include "engine/engine.h"
#include "ui/window_name.h"

class WindowBase : public engine::Behaviour {
 public:
  virtual void Init(WindowName Name) { m_WindowName = Name; }
  // Shown, and in front of the other windows of its layer.
  virtual void Open();
  virtual void Close();
  // For the close buttons of window templates.
  void Btn_CloseWindow();

  WindowName WindowNameValue() const { return m_WindowName; }

  Depth m_Depth = Depth::Down;
  WindowName m_WindowName = WindowName::Window_Start;
};
