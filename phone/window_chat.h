#pragma once
// The story dialogue window: plays one paragraph of the chat table line by line over the
// scene, with the speakers' portraits in two slots (the first speaker's and everyone else's),
// and, when it closes after the last line, records the paragraph as watched and runs the one
// pending end callback of the game.
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "foundation/static_state.h"
#include "ui/window_base.h"

class Window_Chat : public WindowBase {
 public:
  // Plays the paragraph; `FinishedCallBack` becomes the pending end callback (dropping one
  // still pending). Null when the chat table lacks the paragraph: the top text says so and
  // the callback runs before this returns, the pending one left as it was.
  static Window_Chat* StartChat(const std::string& ParagraphId, std::function<void()> FinishedCallBack, bool IsSave);
  // Plays the paragraph unless it was watched or does not exist; no callback, `isOpen` kept.
  static bool ChargeStartChat(const std::string& ParagraphId, bool IsSave);
  // Adds an action to the pending end callback (both run, in order).
  static void SetFinishCallBack(std::function<void()> action);

  // Resets the window for these lines and starts them.
  void StartChat(const std::string& ParagraphId, const std::vector<std::string>& ChatTextsId, bool IsSave);

  void Init(WindowName Name) override;
  // Ends the dialogue: recorded when asked, everything reset, hidden, then the pending
  // callback. A window closed with no dialogue running is only hidden.
  void Close() override;
  // Leaves a dialogue unfinished (the player went back to the title): hidden and reset like
  // Close, but nothing is recorded and the pending callback is dropped, so the story that
  // waited on it starts over next time.
  void BreakOff();
  // The tap on the dialogue area: completes the typing, or after the lock-out shows the next
  // line or ends the dialogue.
  void Btn_ContentClick();
  // Destroyed in the middle of a dialogue: it never ends, so nothing is recorded or called
  // back, and no dialogue counts as open any more.
  void OnDestroy() override;

  // True while a dialogue started through the static StartChat runs.
  static inline bool isOpen = false;
  static inline std::function<void()> m_FinishedCallBack;
  static void ResetStatics() {
    isOpen = false;
    m_FinishedCallBack = nullptr;
  }
  QUORVAN_STATIC_STATE(Window_Chat, ResetStatics);

  // Set on the template: portraits, names, name plates and portrait holders, slot 0 then 1.
  std::vector<engine::Ref<engine::Image>> m_ChImages;
  std::vector<engine::Ref<engine::Text>> m_ChNameTexts;
  engine::Ref<engine::Text> m_ContentText;
  engine::Ref<engine::RectTransform> m_CursorTrans;
  std::vector<engine::Ref<engine::RectTransform>> m_ChNameBgTrans;
  std::vector<engine::Ref<engine::RectTransform>> m_ChPar;
  float m_PerWordSpeed = 0.05f;
  float m_TouchInterval = 0.25f;
  engine::Ref<engine::Text> m_BtnText;

  std::string m_ParagraphId;
  std::vector<std::string> m_TextsId;
  int m_NowIndex = 0;
  bool m_IsTypeWord = false;
  bool m_IsBegin = false;
  bool m_IsSave = false;
  std::string m_FirstRole;
  std::string m_LastRole;
  bool TouchEnable = false;

 private:
  engine::Routine StartRoutine();
  // Whether the common dialog is up in front of the dialogue.
  static bool CommonDialogOpen();
  void SetContentText();
  void EnterRole(size_t slot, const std::shared_ptr<engine::Sprite>& sprite);
  void ExitRole(size_t slot, std::function<void()> then);
  void SetPlateWidth(size_t slot, float width);
  void RefreshButtonText();
  // Stops every portrait, name plate and typing animation.
  void KillAnimations();
  engine::Image* SlotImage(size_t slot) const;
  engine::RectTransform* SlotHolder(size_t slot) const;
  engine::RectTransform* SlotPlate(size_t slot) const;

  engine::Tween m_CursorTween;
  engine::Tween m_TypeTween;
  engine::RoutineHandle m_StartRoutine;
  // A dialogue runs (started by either entry and not yet closed).
  bool m_Running = false;
  // Counts the lines shown; a delayed step of an earlier line (its touch enable, the entry
  // after an exit) does nothing once another line has started.
  unsigned m_LineSerial = 0;
};
