#pragma once
// The in-game phone, a child of the main window: opened by the phone button, four pages
// behind four tabs (0 survey, 1 chats, 2 mails, 3 settings), lit when something on its pages
// is new, completing the chapter's phone end operations, and owning the detail popup and a
// toast. Its pages are rebuilt from the chapter's archives each time a chapter opens
// (InitMissisonInfo).
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "foundation/singleton.h"
#include "scenes/mission_base.h"
#include "ui/window_base.h"

class DetailWindow;
class PhoneBottomBtn;
class PhoneChatsWindow;
class PhoneClueWindow;
class PhoneMailWindow;
class PhoneSetting;

class Window_Phone : public WindowBase {
 public:
  static Window_Phone* Instance() { return s_instance.Get(); }

  // The window base's Init; this phone becomes the instance, closed.
  void Init(WindowName Name) override;
  // Open, the dots refreshed, the survey page shown.
  void Open() override;
  void Close() override;
  // The background mask fades to half-transparent black.
  void ShowMask();
  void CloseMask();
  // Lights the tabs' dots: an unread clue, inference or owned result, an unopened mail, a
  // contact's last thread unfinished. True when any is lit.
  bool CheckHasNew();
  // With an unfinished thread and the phone closed, only the phone button takes taps (the
  // reminder plays otherwise); true then.
  bool CheckChatEnd();
  // A chapter opens: keeps its phone owner and reminder paragraph, its undone end
  // operations, and rebuilds the pages.
  void InitMissisonInfo(const std::string& _Owner, const std::string& _LimitChatID);
  // Closes at once with every page, the clue detail and the popup, forgets the chapter's
  // phone data and moves the phone out without animation.
  void CloseClearPhoneNow();
  // Completes the first end operation of the closing list whose key is done, 0.1 s later.
  bool CheckClosePhoneEvent();
  void InitPhoneEndOp();

  // Tabs, with their page's index.
  void Btn_SurveryMenu(int index);
  void Btn_ChatsMenu(int index);
  void Btn_MailMenu(int index);
  void Btn_SettingMenu(int index);
  void Btn_ClosePhone();
  void ClosePhone();
  void Refre();
  void RefreLanguage();
  // The header names the current page, or on the chats page the contact of the thread shown.
  void RefreTitle();
  // Restarts the detail popup's pop-in.
  void PlayTween();
  void ShowFloatText(const std::string& text);
  // The toast's background for a text of that preferred size.
  static engine::Vector2 FloatTextBgSize(float preferredWidth, float preferredHeight);
  void ClearData();

  // The chapter key "IsReSelect": the chapter is being replayed.
  static bool IsReSelect();
  static void SetIsReSelect(bool value);

  bool IsOpen = false;
  bool HasNewMessage = false;
  int CurrentPage = 0;
  int m_CurrentMaxClues = 0;
  std::string m_PhoneOwner;
  std::string m_LimitChatID;
  std::vector<engine::Ref<PhoneBottomBtn>> m_Triggers;
  engine::Ref<engine::Text> m_PhoneTop;
  engine::Ref<engine::GameObject> m_SurveyPanel;
  engine::Ref<engine::GameObject> m_ChatsPanel;
  engine::Ref<engine::GameObject> m_MailsPanel;
  engine::Ref<engine::GameObject> m_SettingPanel;
  engine::Ref<engine::Image> m_Mask;
  engine::Ref<PhoneClueWindow> m_PhoneClueWindow;
  engine::Ref<PhoneMailWindow> m_PhoneMailWindow;
  engine::Ref<PhoneChatsWindow> m_PhoneChatsWindow;
  engine::Ref<PhoneSetting> m_PhoneSetting;
  engine::Ref<DetailWindow> m_DetailWindow;
  engine::Ref<engine::RectTransform> m_DetailTrans;
  engine::Ref<engine::Image> m_FloatTextBg;
  engine::Ref<engine::Text> m_FloatText;
  // The open chapter's end operations still undone when it opened: completed when the
  // phone closes, and while it stays open.
  std::vector<PhoneEndOp> m_PhoneEndOp;
  std::vector<PhoneEndOp> m_NoCloseEndOp;

 private:
  void ShowPage(int index);
  engine::Tween m_DetailTween;
  engine::Sequence m_FloatSequence;
  static inline StaticRef<Window_Phone> s_instance;
};
