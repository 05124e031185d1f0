#pragma once
// The common dialog. Least form for the chapters: the replay choice.
#include <functional>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "ui/window_base.h"

class Window_CW : public WindowBase {
 public:
  // Opens the one dialog (made on first use) and brings it to the top.
  static Window_CW* OpenWindow();

  // "173" with Yes and Cancel: Yes runs `Yact`, Cancel `Nact`, each after the dialog closed.
  void ShowReSelect(std::function<void()> Yact, std::function<void()> Nact);
  // Yes ("151") and No ("152") shown, OK hidden; both callbacks cleared.
  void OpenCWYesNo();
  void Btn_CWYes();
  void Btn_CWCancel();

  engine::Ref<engine::Text> m_CWTitleText;
  engine::Ref<engine::Text> m_CWContent;
  engine::Ref<engine::Text> m_CWOKText;
  engine::Ref<engine::Text> m_CWYesText;
  engine::Ref<engine::Text> m_CWNoText;
  engine::Ref<engine::GameObject> m_CWYNGo;
  engine::Ref<engine::GameObject> m_CWOkGo;
  std::function<void()> m_YesCallback;
  std::function<void()> m_CancelCallback;

 private:
  // A copy: the callback may replace the dialog's callbacks.
  void Answer(std::function<void()> callback);
};
