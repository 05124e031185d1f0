#pragma once
// The chapter transition window: plays a chapter's opening or closing transition template from
// the chapter's own bundle. The opening's texts are revealed tap by tap; the closing ends with
// its animation. Then a fade to black and the caller's action.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "ui/window_base.h"

class TransitionBase;

class Window_Transitions : public WindowBase {
 public:
  static Window_Transitions* OpenWindow();

  // Interface taps stay blocked until the 3 s uncovering has ended.
  void ShowStartTransitions(const std::string& prefabsName, std::function<void()> act);
  void ShowEndTransitions(const std::string& prefabsName, std::function<void()> act);
  // The full-screen tap area: completes the text being typed, else reveals the next, and after
  // the last one ends the transition.
  void Btn_Click();
  void TransitionEnd();
  void Close() override;

  engine::Ref<engine::RectTransform> m_Container;
  engine::Ref<engine::RectTransform> m_TextContainer;
  engine::Ref<engine::GameObject> m_Text;
  engine::Ref<engine::Image> m_Cursor;
  float m_PerWordTime = 0.15f;
  engine::Ref<TransitionBase> m_CurrentTransitions;
  std::function<void()> m_Action;
  std::vector<std::string> m_StartTextIDs;
  int m_Index = 0;
  bool m_IsTypeWord = false;
  engine::Ref<engine::Text> m_LastText;
  // The words that ask for the tap, shown while a card with pages waits for one.
  engine::Ref<engine::Text> m_TapHint;

 private:
  // Shows or hides the tap words; they pulse while shown.
  void ShowTapHint(bool shown);
  // False when the template is missing (the loader has logged it).
  bool InitTransitions(const std::string& prefabsName);
  void EndWithAnimation();
  bool hasClickList_ = false;
  bool ending_ = false;
  engine::Tween typing_;
};
