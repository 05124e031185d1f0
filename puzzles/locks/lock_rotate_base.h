#pragma once
// Dial locks: each trigger is a dial turned one step per tap; solved when the dials stand at
// the answer. The kinds change when the answer is tested, what a tap turns, what counts as
// right and what plays before the solving sequence.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/animation_curve.h"
#include "engine/media/material.h"
#include "puzzles/lock_base.h"

class LockRotateBase : public LockBase {
 public:
  void CloseInit() override;
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;

  std::vector<engine::Ref<engine::Transform>> m_Trans;
  int m_MaxKey = 0;
  std::vector<int> m_Key;
  std::vector<int> m_MyKey;
  // Degrees of one step: the exact -360 / m_MaxKey, so a dial of any size comes full circle.
  float m_Power = 0;
  bool EnableAlphaTest = false;

 protected:
  // m_Trans of the first `count` triggers (every trigger when negative) and m_Power.
  void TakeDials(int count = -1);
  // Position + 1 and a 0.1 s turn of dial `index` (over `duration`); false when the dial
  // does not exist or the modulus is unusable.
  bool StepDial(int index, float duration = 0.1f);
  void Turn(int index, float degrees, float duration);
  bool ExactAnswer() const;
  // Every dial back to 0 over 0.1 s with the interface blocked meanwhile.
  void TurnBack();
  // The base sequence `seconds` after the right answer, the scene blocked meanwhile.
  void WaitThenOpen(float seconds);
  // The reset button: "button", then the kind's virtual restart, unless input is dead.
  void ResetPressed(const std::function<void()>& restart);
  void CheckArrays() override;

 private:
  // Each dial's rotation in the template, recorded once.
  std::vector<engine::Quaternion> rest_;
};

// Blocks the scene and runs the solving sequence m_WaitTime seconds after the right answer.
class LockRotateWait : public LockRotateBase {
 public:
  void LockOpen() override;
  virtual void ReStart();
  void Btn_Reset();

  float m_WaitTime = 0;
};

// A tap turns every other dial one step.
class LockStangerBox : public LockRotateWait {
 public:
  void Btn_TriggerClick(int index) override;
};

class LockDressForm : public LockRotateWait {};

// Solved when the first three dials stand the same number of steps from the answer.
class LockRotateFree : public LockRotateBase {
 public:
  void Btn_TriggerClick(int index) override;
  void LockOpen() override;
  virtual void ReStart();
  void Btn_Reset();
  bool SameOffset() const;

  float m_WaitTime = 0;
  std::string m_TriggerName;

 protected:
  void CheckArrays() override;
};

// The last trigger is an enter button; the answer is tested only when it is pressed.
class LockRorateWithEnter : public LockRotateBase {
 public:
  void CloseInit() override;
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;
  void Btn_Affirm();
};

// An old television: dials turn once its preconditions are done; solving plays a picture
// change before the sequence and an end dialogue after it.
class TVGame : public LockRotateBase {
 public:
  void CloseInit() override;
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;
  void LockOpen() override;

  std::vector<std::string> m_PreOp;
  engine::AnimationCurve m_Curve;
  engine::Ref<engine::Image> m_Img;
  std::shared_ptr<engine::Sprite> m_Spr;
  std::shared_ptr<engine::Material> m_Mat;
  float m_AnimTime = 0;
  std::string m_EndChatID;

 private:
  void CopyMaterial();
  engine::Routine PlayCurve();
};

// A basement box: a tip dialogue while its preconditions are missing; turns block the
// interface and the answer is tested when a turn ends.
class M2_BasementBox : public LockRotateBase {
 public:
  void Btn_TriggerClick(int index) override;

  std::vector<std::string> m_PreOps;
  std::string m_TipChat;
};
