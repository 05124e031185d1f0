#pragma once
// A switchable scene inside a chapter, opened through the chapter manager.
#include <functional>
#include <string>

#include "engine/engine.h"

class MissionSceneBase : public engine::Behaviour {
 public:
  virtual void Btn_OpenNoAnim(std::function<void()> action);
  virtual void Btn_Open(std::function<void()> action);
  virtual void Btn_Open();
  // Opens the named scene with the dark fade.
  virtual void Btn_Close(const std::string& openSceneName);
  virtual void Init() {}
  virtual void SetActiveTrue();
  // Shown, and stored as the chapter's resume place "ExitSceneName".
  virtual void Open();
  virtual void Close();

  // Switching to it goes through the dark fade.
  bool m_IsDrakOpen = true;
  bool IsOpen = false;
};
