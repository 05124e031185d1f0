#pragma once
// The in-game phone, a child of the main window: opened by the phone button, lit when
// something on its pages is new. Its pages are rebuilt from the chapter's archives each time
// a chapter opens (InitMissisonInfo).
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "ui/window_base.h"

struct PhoneEndOp;
class PhoneChatsWindow;
class PhoneClueWindow;
class PhoneMailWindow;

class Window_Phone : public WindowBase {
 public:
  static Window_Phone* Instance() { return s_instance.Get(); }

  // The window base's Init; this phone becomes the instance, closed.
  void Init(WindowName Name) override;
  void Open() override;
  void Close() override;
  // The background mask fades to half-transparent black.
  void ShowMask();
  // Whether a clue, inference or result is unread, a mail unopened or a contact's last
  // thread unfinished.
  bool CheckHasNew();
  // The reminder of an unfinished thread (the messenger's part; none yet).
  bool CheckChatEnd();
  // A chapter opens: keeps its phone owner and reminder paragraph and rebuilds the pages.
  void InitMissisonInfo(const std::string& _Owner, const std::string& _LimitChatID);
  // Closes at once, forgets the chapter's pages and moves the phone out without animation.
  void CloseClearPhoneNow();

  // The chapter key "IsReSelect": the chapter is being replayed.
  static bool IsReSelect();
  static void SetIsReSelect(bool value);

  bool IsOpen = false;
  std::string m_Owner;
  std::string m_LimitChatID;
  engine::Ref<engine::Image> m_Mask;
  engine::Ref<PhoneClueWindow> m_PhoneClueWindow;
  engine::Ref<PhoneMailWindow> m_PhoneMailWindow;
  engine::Ref<PhoneChatsWindow> m_PhoneChatsWindow;
  // The open chapter's end operations still undone when it opened.
  std::vector<PhoneEndOp> m_PhoneEndOps;
  std::vector<PhoneEndOp> m_NoClosePhoneEndOps;

  static void ResetForTests() { s_instance = nullptr; }

 private:
  static inline engine::Ref<Window_Phone> s_instance;
};
