#pragma once
// Chapter 2's close-ups and operations with rules of their own: the bookstore's light switch,
// the basement generator and its pull rod, the park's bell and window, the old man's tasks,
// the traffic and car-key close-ups, the television, the duct, the tree hole, the bookshelf
// and the statue.
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "scenes/chapter2/m2_keys.h"
#include "scenes/operation_base.h"
#include "scenes/operation_item.h"
#include "ui/pop_base.h"

class M2_10_LivingRoom2;
class M2_14_Basement2;

// ---- operations ----

class M2LightCtr : public OperationBase {
 public:
  // Wired to the switch: the pipeline once every condition holds, else the failure.
  void CheckSuccess();
  // The error mark for 1 s; the explaining paragraph the first time, the top text later.
  void fail();

  std::vector<std::string> m_PreOp;
  engine::Ref<engine::RectTransform> m_Error;
  std::string m_ErrorSoundName;
  std::string m_SuccessSoundName;
  std::string m_FirstChat;
  std::string m_FailTips;
  engine::Ref<engine::Graphic> m_ren;  // the switch's own picture; nothing reads it
  engine::Ref<engine::Image> m_img;

 protected:
  void OnDestroy() override { held_.ReleaseHeld(*this); }

 private:
  m2::HeldTouch held_;
};

class StartGeneratorOp : public OperationItem {
 public:
  // Builds the rod's pull (out and back) once, paused; then the base initialisation.
  void Init() override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::vector<std::string> m_NeedOp;
  std::string m_TipId;
  std::string m_NeedGasoline;
  std::string m_TipId2;
  engine::Ref<engine::RectTransform> m_PullRod;
  float m_angle = 0;
  float m_pulltime = 0.5f;
  engine::Ref<OperationBase> m_SucceedOp;
  engine::Ref<M2_14_Basement2> m_Basement;
  std::string m_PullRodSound;
  std::string m_GeneratorStartSound;
  engine::Sequence m_seq;

 protected:
  void OnDestroy() override { held_.ReleaseHeld(*this); }

 private:
  m2::HeldTouch held_;
  // The rod is back: without fuel the tip, with it the generator starts.
  void PullEnd();
};

class BellOp : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::string m_soundName;
  std::string m_FalseItem;
  std::string m_FalseChatID;
};

class M2_WindowEvent : public OperationBase {
 public:
  // Before anything was seen, the paragraph for the cat's state; afterwards the completion
  // with the chats of the paragraph seen, or the unfinished paragraph or tip.
  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::string m_CatEvent;
  std::vector<std::string> m_ChatID1;
  std::vector<std::string> m_ChatID2;
  std::vector<std::string> m_ChatID3;
  std::string m_UncompleteChatID;
  std::string m_UncompleteTips;
};

class M2_OldManOp : public OperationBase {
 public:
  // The failure at the first unfinished task; the pipeline once all are done (every time).
  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::vector<engine::Ref<OperationBase>> m_Tasks;
  std::string m_soundName;
  std::string m_FailsoundName;
  std::string m_FailChatID;
  std::string m_FailTopTips;
};

// ---- close-ups ----

class M2PopTraffic : public PopBase {
 public:
  // While every condition holds, the operation's pipeline, then the base opening.
  void Open() override;

  std::vector<std::string> m_OpenOpPreCondition;
  engine::Ref<OperationBase> m_OpenOpWithCondition;
};

class CarKeyBagPop : public BagPopBase {
 public:
  using BagPopBase::Init;
  // The base initialisation, then each trigger's button wired once to its own flag.
  void Init(const std::vector<std::string>& parameters) override;
  // Button j: its flag stored once the limits hold; the failure chat and sound otherwise.
  void Btn_ExOp(int j);

  std::vector<std::string> m_LimitOp;
  std::vector<std::string> m_ExOp;
  std::vector<engine::Ref<engine::Image>> m_Trigger;
  std::string m_SoundSuccessName;
  std::string m_SoundFailName;
  std::string m_FailChat;

 private:
  std::vector<engine::Ref<engine::Button>> wired_;
};

class M2_TVPop : public PopBase {
 public:
  // The base close, then the living room's television fades down.
  void Close() override;
  engine::Ref<M2_10_LivingRoom2> m_Mpanel;
};

class PopVentilatingDuct : public PopBase {
 public:
  // The base close, then the end check.
  void Close() override;
  // Once every key of m_EndPreOps is done, m_EndOp's pipeline runs.
  void CheckEndOp();

  std::vector<std::string> m_EndPreOps;
  engine::Ref<OperationBase> m_EndOp;
};

class M2PopTreeHole : public PopBase {
 public:
  // The base opening; the paragraph once its condition holds, while unseen.
  void Open() override;
  std::string m_PreOp;
  std::string m_ChatID;
};

class BookshelfPop : public PopBase {
 public:
  // The base opening; with the light on, the lit pictures and their keys, then the paragraph.
  void Open() override;

  std::string m_LightOpName;
  std::vector<engine::Ref<engine::Image>> m_LightImg;
  std::vector<engine::Ref<engine::Image>> m_LightKeyImg;
  std::vector<std::shared_ptr<engine::Sprite>> m_LightSpr;
  std::string m_LightChat;
};

class StatuePop : public PopBase {
 public:
  // Wired in the close-up: once every key holds, the close-up on top closes.
  void CheckComplete();
  std::vector<std::string> m_PreOp;
};
