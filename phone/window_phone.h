#pragma once
// The phone inside the main window. Least form for the chapters: its instance, whether it is
// open, the replay flag, the chapter's phone settings and the clearing when a chapter closes.
#include <string>
#include <vector>

#include "ui/window_base.h"

struct PhoneEndOp;

class Window_Phone : public WindowBase {
 public:
  static inline engine::Ref<Window_Phone> Instance;

  void Init(WindowName Name) override;
  void Open() override;
  void Close() override;

  // The chapter's phone owner and reminder paragraph, and the end operations still undone.
  void InitMissisonInfo(const std::string& _Owner, const std::string& _LimitChatID);
  // Closed at once with its pages; the chapter's phone data forgotten.
  void CloseClearPhoneNow();
  // Lights the page tabs' dots; true when any is lit (nothing is new yet).
  bool CheckHasNew();

  // The chapter key "IsReSelect": the player chose to replay the chapter.
  static bool IsReSelect();
  static void SetIsReSelect(bool value);

  bool IsOpen = false;
  std::string m_Owner;
  std::string m_LimitChatID;
  std::vector<PhoneEndOp> m_PhoneEndOps;
  std::vector<PhoneEndOp> m_NoClosePhoneEndOps;
};
