#pragma once
// Chapter 2's opening cut (paragraphs played across the scene panels, then the first mail and
// thread) and its end operation, which picks one of two endings by the story meters.
#include <string>
#include <vector>

#include "scenes/chapter2/m2_keys.h"
#include "scenes/mission_base.h"
#include "scenes/operation_base.h"
#include "ui/panel_base.h"

class M2StartOp;

class M2StartCutPanel : public MPanelBase {
 public:
  // The base opening, then the cut once, while it is not done.
  void Open() override;

  engine::Ref<M2StartOp> m_CutOp;
  bool isCut = false;
};

class M2StartOp : public OperationBase {
 public:
  using OperationBase::Init;
  // The base restore; an undone cut also puts the exit scene back on the start panel.
  void Init() override;
  void StartCut();
  // After each paragraph but the last: move to the next panel, then play the next paragraph.
  void CutChatEnd();
  // After the last paragraph: the mail and the thread, the cut done, play goes on in m_1panel.
  void CutEnd();

  engine::Ref<MissionBase> m_Mission;
  std::vector<std::string> m_StartCutChats;
  engine::Ref<M2StartCutPanel> m_StartCutPlaces;
  engine::Ref<MPanelBase> m_1panel;
  std::vector<int> m_MpanelIndex;
  std::string m_PhoneChat;
  std::string m_MailID;
  std::string m_RemindID;
  std::vector<engine::Ref<MPanelBase>> m_Mpanel;
  std::string m_StartCutChat2;
  int m_NowIndex = 0;

 protected:
  void OnDestroy() override { held_.ReleaseHeld(*this); }

 private:
  // Moves to the panel of paragraph m_NowIndex (when the list names one), then plays it.
  void NextLeg(bool last);
  m2::HeldTouch held_;
};

class M2EndOp : public OperationBase {
 public:
  // No item, no pipeline, no done flag: the ending, or the reminder before m_PreOp.
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void EndAnim();
  void SenseEndAnim();
  void SensibilityAnim();

  std::string m_PreOp;
  std::string m_PreUncompleteChatID;
  std::string m_SenseEnd;
  std::string m_SensibilityEnd1;
  std::string m_SensibilityEnd2;
  int m_MapIndex = 0;
  engine::Ref<MPanelBase> m_SensibiltyMpanel;
  // Shown as either ending starts (the one the story has just found), and with the second
  // paragraph of the Sensibility ending (where it goes on).
  std::vector<engine::Ref<engine::GameObject>> m_EndShow;
  std::vector<engine::Ref<engine::GameObject>> m_SensibilityShow;

 private:
  static void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool shown);
  // Black 0.6 s, then the unfade with the chapter's end.
  void FadeToEnd();
};
