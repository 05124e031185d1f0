#pragma once
// The root of a chapter: wires every scene object of its template, opens the chapter (resume,
// or the opening with its transitions, film and panel transition), switches panels by number
// or name and runs the chapter's end with the replay choice.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/media/animation_curve.h"
#include "engine/media/animation_curve_codec.h"
#include "engine/media/animator.h"
#include "engine/media/material.h"
#include "engine/templates/references.h"
#include "gamedata/mission_name.h"
#include "scenes/operation_base.h"

class AnimTransition;
class OperationBase;
class PanelBase;

// Once the key `PreOpName` is done, the phone completes `EndOp`.
struct PhoneEndOp {
  std::string PreOpName;
  engine::Ref<OperationBase> EndOp;
};

class MissionBase : public engine::Behaviour {
 public:
  // Wires every scene object, depth first, inactive ones included; repeatable.
  virtual void Init(MissionName Name);
  virtual void InitOperation() {}
  virtual void SaveOperation(const std::string& saveOperation);
  virtual void Open();
  virtual void Close();
  virtual void GoNextMission();
  virtual void BagItemCompound(const std::string& itemName);
  virtual void OpenNextMPanel(int Number);
  virtual void Btn_NextMPanel(int Number);
  virtual void MissionEnd();

  // Exact panel names; an unknown one gets "----当前关卡没有Panel面板:" and nothing else.
  void OpenPanelByName(const std::string& panelName);
  // Opens the panel without the fade; m_CurrentPanel stays.
  void OpenPanelByNameNoAnim(const std::string& panelName);
  PanelBase* GetPanelByName(const std::string& panelName) const;
  void Btn_GoToMission(int Missionindex);
  void Btn_ClosePanel();
  void UnlockMap();

  // The chapter's number.
  int Chapter() const { return static_cast<int>(m_MissionName); }

  MissionName m_MissionName = MissionName::Mission1;
  std::string m_PhoneOwnerName;
  std::string m_LimitChatID;
  std::vector<PhoneEndOp> m_PhoneEndOp;
  std::vector<PhoneEndOp> m_NoClosePhoneEndOp;
  std::string m_ReasoningFail;
  std::string m_ReasoningRepet;
  engine::Ref<PanelBase> m_CurrentPanel;
  std::string m_BgmName;
  engine::Ref<engine::Animator> m_StartAnim;
  std::string m_StartAnimName;
  std::shared_ptr<engine::Material> m_StartMat;
  std::string m_StartAnimBGM;
  engine::AnimationCurve m_StartAnimCurve;
  engine::Ref<engine::Animator> m_EndAnim;
  std::string m_EndAnimName;
  std::shared_ptr<engine::Material> m_EndtMat;
  std::string m_EndAnimBGM;
  engine::AnimationCurve m_EndAnimCurve;
  engine::Ref<AnimTransition> m_AnimTransition;

 private:
  // Opening steps 6 to 8: the film, then the panel transition, then the first panel.
  void PlayStartFilm();
  void StartFilmEnd();
  void ShowFirstPanel();
  // End steps 2 to 6.
  void EndFilmEnd();
  void EndTransitionsEnd();
  void ReplayChosen();
  void ReplayDeclined();
  // Plays a film through the skip player; its end action runs once, ended or skipped.
  void PlayFilm(engine::Animator* film, const std::string& state, const std::shared_ptr<engine::Material>& mat,
                const engine::AnimationCurve& curve, std::function<void()> end);
  // Behind a 0.7 s black fade: every panel closed, `panel` opened and current, uncovered in 0.8 s.
  void SwitchToPanel(PanelBase* panel);
};

QUORVAN_RECORD(PhoneEndOp, FIELD(PreOpName), FIELD(EndOp));
