#pragma once
// The title window: starts or continues the current chapter, opens the chapter review, the
// store and the age notice, and hides a way to delete the current chapter's progress. It also
// keeps the settings the chapter review reads: the number of chapters in the build and the
// unlock state of every chapter passed.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "ui/window_base.h"

class Window_Start : public WindowBase {
 public:
  static Window_Start* OpenWindow();
  // Closes the title window without destroying it.
  static void CloseWindow();

  void Init(WindowName Name) override;
  // Stores "ChapterNum", resets the start animation, unlocks the passed chapters, plays the
  // title music, sets the labels and starts the start label's blinking.
  void Open() override;
  void RefreshLanguage();
  // From chapter 2 on the review button shows, and every chapter before the current one that
  // was never unlocked is stored as unlocked and completed.
  void UnlockReview();

  // Without the network or the trusted time only the "110" notice; with every chapter of the
  // build done the notice page; else the start animation and the current chapter.
  void Btn_Start();
  void Btn_ReviewWindow();
  // The hidden tap area: the fourth tap (counting from 0) shows the delete button.
  void Btn_UnlockDeleteData();
  void Btn_DeleteCurrentData();
  void Btn_AgeRemind();
  void Btn_OpenStore();

  // The start animation: the door fades in, the background zooms into it under the fog; `act`
  // runs when the fog is up, 1.2 s after the call.
  void AnimEffect(std::function<void()> act);
  // Marks the chapter-1 tutorial done: "1" under every key of `m_GuideStr`.
  void SkipGuide();
  void CheckShop() {}

  int ChapterNum = 2;
  engine::Ref<engine::Image> m_Door;
  engine::Ref<engine::RectTransform> m_MainBg;
  engine::Ref<engine::Image> m_Fog;
  engine::Ref<engine::GameObject> m_CloseObj;
  engine::Ref<engine::Text> m_StartText;
  engine::Ref<engine::GameObject> m_Title;
  engine::Ref<engine::GameObject> m_ReviewBtn;
  engine::Ref<engine::Text> m_ReviewText;
  engine::Ref<engine::Text> m_DeleteText;
  std::vector<std::string> m_GuideStr;
  engine::Ref<engine::GameObject> m_DeleteDataBtn;
  int UnlockClickNum = 0;

 private:
  static void StoreGuideKeys(const std::vector<std::string>& keys);
  engine::Routine StartTextBlink();
  engine::RoutineHandle m_Blink;
};
