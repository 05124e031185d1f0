#pragma once
// Animation components with an end callback: a tween sequence built from steps edited on the
// object (AnimationComponent), a legacy clip wrapper (AnimBase) and its touch-blocking player
// (EngineAnimComponent), and small animation-event helpers.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/templates/event.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/media/animator.h"
#include "ui/drag_base.h"
#include "ui/game_base.h"

enum class AnimType {
  Move = 0,
  PunchRotate = 1,
  Rotate = 2,
  Jump = 3,
  Fade = 4,
  FadeCanvasGroup = 5,
  Scale = 6,
  RotateFast = 7
};

QUORVAN_ENUM_NAMES(AnimType, {AnimType::Move, "Move"}, {AnimType::PunchRotate, "PunchRotate"},
                   {AnimType::Rotate, "Rotate"}, {AnimType::Jump, "Jump"}, {AnimType::Fade, "Fade"},
                   {AnimType::FadeCanvasGroup, "FadeCanvasGroup"}, {AnimType::Scale, "Scale"},
                   {AnimType::RotateFast, "RotateFast"});

struct AnimComInfo {
  AnimType m_AnimType = AnimType::Move;
  engine::Ref<engine::Image> m_Image;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  engine::Ref<engine::RectTransform> m_Trans;
  engine::Vector3 m_Value;
  float m_Delay = 0;
  float m_Time = 1;
  // The step's event list; empty: nothing.
  EventTrigger m_CallBack;
};

struct AnimBeforAction {
  std::vector<engine::Ref<engine::GameObject>> m_ObjActiveTrue;
  std::vector<engine::Ref<engine::GameObject>> m_ObjActiveFalse;
};

QUORVAN_RECORD(AnimComInfo, FIELD(m_AnimType), FIELD(m_Image), FIELD(m_CanvasGroup), FIELD(m_Trans), FIELD(m_Value),
               FIELD(m_Delay), FIELD(m_Time), FIELD(m_CallBack));
QUORVAN_RECORD(AnimBeforAction, FIELD(m_ObjActiveTrue), FIELD(m_ObjActiveFalse));

// A gameplay object's tween sequence, played with game touch blocked. (It keeps the base's
// Init: building the sequence is its owner's call.)
class AnimationComponent : public GameBase {
 public:
  int m_SequenceType = 0;
  std::vector<AnimComInfo> m_AnimInfos;
  EventTrigger m_CompleteCall;
  std::function<void()> OnEndCall;
  engine::Sequence m_Tweener;
  int index = 0;

  virtual AnimationComponent* InitSequence();
  // Plays the sequence forward; one already standing at its end completes at once.
  virtual void PlayTweener();
  virtual void SetComplete();
  void CompleteTween();
  void CreateAppend();
  void CreateInsert();

  void OnDestroy() override;

 private:
  // The step's tween, or an invalid handle for steps that add nothing.
  engine::Tween StepTween(const AnimComInfo& info) const;
};

class AnimBase : public engine::Behaviour {
 public:
  engine::Ref<engine::Animation> m_anim;
  std::function<void()> m_callback;
  bool isPlaying = false;

  void PlayAnim();
  void PlayAnim(std::function<void()> callback);
  // The clip's end event.
  void AnimEnd();

  void Awake() override;
  void Start() override;
};

class EngineAnimComponent : public GameBase {
 public:
  engine::Ref<AnimBase> m_Anim;
  void PlayAnim(std::function<void()> callback);
};

class AnimCtr : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> m_SetObjOff;
  std::vector<engine::Ref<engine::GameObject>> m_SetObjOn;
  void animEnd();
};

class AnimOldMovieFade : public engine::Behaviour {
 public:
  std::function<void()> m_callback;
};
