#pragma once
// The base of every full-screen window: Init, then Open, then Close.
#include "engine/engine.h"
#include "ui/window_name.h"

class WindowBase : public engine::Behaviour {
 public:
  virtual void Init(WindowName name) { m_WindowName = name; }
  virtual void Open() { gameObject()->SetActive(true); }
  virtual void Close() { gameObject()->SetActive(false); }

  WindowName m_WindowName = WindowName::Window_Start;
};
