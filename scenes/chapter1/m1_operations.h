#pragma once
// Chapter 1's operations with rules of their own: the chapter's end, item uses under their
// own names, the four-wheel box, the faucet that completes even in failure, the bird, the
// fire that needs several taps, the magic circle and the hidden room's computer.
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/media/material.h"
#include "engine/ui/particle_system.h"
#include "engine/tween/tween.h"
#include "scenes/operation_item.h"
#include "scenes/props/uidetb.h"

class M1EndOp : public OperationBase {
 public:
  using OperationBase::Init;
  void Init() override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
  // The second camera moves in toward the picture, and back out.
  void ZoomIn();
  void ZoomOut();
  // The closing paragraph the meters choose: m_End1 only when Sense is above Sensibility.
  const std::string& ChooseEnd() const;
  // Gives interface touch back once the closing paragraph shows.
  engine::Routine LiftForEndChat();

  std::string m_soundName;
  engine::Ref<engine::Image> m_Img;
  engine::Vector2 m_RedRopeInitPos;
  std::shared_ptr<engine::Material> m_Mat;
  engine::Sequence m_RopeSeq;
  std::string m_End1;
  std::string m_End2;
  engine::Ref<engine::RectTransform> m_Panel;
  engine::Vector3 oldPos;
};

class M1PhotoOp : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;
  std::string m_soundName;
  std::string m_FailsoundName;
  std::string m_ClueName;
};

class M1DocOp : public OperationBase {
 public:
  void Click();
};

class RadioPop;
class RadioPlayOp : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;
  engine::Ref<RadioPop> m_RadioPop;
};

class BoxOperationItem : public OperationBase {
 public:
  // The code on the box's clue picture ("m1_box_clue").
  static constexpr int kBoxCode = 3172;

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void BtnBoxPassword1() { Turn(txt1.Get()); }
  void BtnBoxPassword2() { Turn(txt2.Get()); }
  void BtnBoxPassword3() { Turn(txt3.Get()); }
  void BtnBoxPassword4() { Turn(txt4.Get()); }
  bool PasswordIsCorrect();

  engine::Ref<engine::GameObject> ima;
  engine::Ref<engine::Text> txt1, txt2, txt3, txt4;
  // What a tap on the box says while the wheels read another number.
  std::string m_LockedTopTextId;
  std::string m_LockedSound;

 private:
  void Turn(engine::Text* wheel);
};

class FaucetOperation : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::vector<std::string> m_PreOP;
  std::string m_TipId;
  std::string m_ChatId;
  std::string m_FailSound;
  std::string m_SoundName;
  engine::Ref<OperationBase> m_SuccessOp;
};

class CatchBirdOperation : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;
  engine::Ref<OperationBase> m_FalseOp;
  std::string m_SoundName;
};

class ScrewOp : public OperationItem {};

class FireOperation : public ScrewOp {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::string m_Pre;
  std::string m_TipsID;
  engine::Ref<engine::ParticleSystem> m_Spark;
  int m_ClickTime = 1;
  int CurrentClickTime = 0;
  std::string m_FireSound;
};

class PaintingMaigcCircle : public UIDETB {
 public:
  void OnPointerDown(engine::PointerEventData& eventData) override;
  std::vector<std::string> m_NeedItem;
};

class Computer : public engine::Behaviour {
 public:
  void PlaySound(const std::string& name);
};
