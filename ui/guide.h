#pragma once
// The masks that steer where the player may tap: the tutorial hole (Guide), the click limiter
// (Limit), the torch (VX::LightMask with VX::MoveLight) and the particle clip (ParticleMask).
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/media/material.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "ui/drag_base.h"

// Hands a tap to what lies under the mask `self`: the click runs on the object the raycast hits
// right after `self` (after the first hit when `self` is not among them), on that object only.
// False when nothing lies beneath.
bool PassTapBeneath(engine::PointerEventData& e, const engine::GameObject* self);

class Guide : public engine::Behaviour,
              public engine::IPointerClickHandler,
              public engine::IBeginDragHandler,
              public engine::IDragHandler,
              public engine::IEndDragHandler,
              public engine::ITapPassThrough {
 public:
  engine::Ref<engine::RectTransform> m_FingerTrans;
  engine::Ref<engine::Image> m_FingerImage;
  engine::Ref<engine::RectTransform> m_Trans;
  std::shared_ptr<engine::Material> m_Material;
  float m_TargetRadius = 100;
  engine::Vector2 m_TargetPos;
  std::string m_OperationName;
  std::function<void()> m_FinishCallBack;
  int m_GuideType = 0;
  engine::Ref<engine::ScrollRect> m_Scroll;
  engine::Ref<engine::Text> m_GuideBtnText;
  // The step's words: what to do (a tap, or a drag for a scroll step), and after a tap the
  // mask swallows, where to tap instead. Placed beside the hole, clear of it.
  engine::Ref<engine::Text> m_StepText;
  // The plate the words stand on, when the template gives one (their parent): it comes and
  // goes with them and takes their lines' height, so they read over any room.
  engine::Ref<engine::RectTransform> m_StepPlate;
  // The language id of the next step's own words, set by the tutorial before InitClick; when
  // empty or not in the language table, the words of the step's kind show.
  std::string m_StepTextID;

  void Init();
  void InitClick(engine::Vector2 Pos, float Radius, std::string OperationName, std::function<void()> FinishCallBack,
                 int GuideType);
  bool ChargeEventIn(engine::Vector2 Pos) const;
  // A tap step's hole hands its taps to what lies beneath.
  bool PassesTapAt(engine::Vector2 screen) const override;
  void Complete();
  void End();
  void RefreLanguage();

  void OnPointerClick(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void LateUpdate() override;

 private:
  // The finger and the words of the step at the hole's centre.
  void PointAt(engine::Vector2 Pos);
  void StopFinger();
  void ShowWords(const std::string& textId, bool remind);
  // The step's own words when the language has them, else those of its kind.
  std::string StepWords() const;

  // The hole's centre as the tutorial gives it, on the reference screen (m_TargetPos is where
  // it lies on this one).
  engine::Vector2 referencePos_;
};

class Limit : public engine::Behaviour, public engine::IPointerClickHandler, public engine::ITapPassThrough {
 public:
  std::string m_TipChatID;
  engine::Vector2 m_TargetPos;
  float m_width = 0;
  float m_height = 0;
  engine::Ref<engine::RectTransform> m_Trans;
  std::function<void()> m_FinishAct;

  void Init();
  void InitClick(engine::Vector2 _target, float _width, float _height, std::string _tipchat, std::function<void()> act);
  bool ChargeEventIn(engine::Vector2 Pos) const;
  // Its allowed area hands its taps to what lies beneath, and so do the close controls of the
  // open lock and close-up beneath it.
  bool PassesTapAt(engine::Vector2 screen) const override;
  // The handler of the lock's or close-up's close control right beneath the limiter at
  // `screen`, or null.
  engine::GameObject* CloseControlAt(engine::Vector2 screen) const;
  void Complete();
  // Hides the limiter without running its action (the interface root's CloseLimit).
  void Hide();

  void OnPointerClick(engine::PointerEventData& e) override;

 private:
  // The allowed rectangle's centre as given, on the reference screen (m_TargetPos is where it
  // lies on this one).
  engine::Vector2 referenceTarget_;
};

namespace VX {

class LightMask : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  engine::RectTransform* m_trans() const { return trans_.Get(); }
  void Setm_trans(engine::RectTransform* t) { trans_ = t; }
  engine::RectTransform* m_parent() const { return parent_.Get(); }
  void Setm_parent(engine::RectTransform* t) { parent_ = t; }

  engine::Ref<engine::Camera> m_camera;
  engine::Vector2 m_NowPos;
  engine::Ref<engine::RectTransform> m_FingerTrans;
  float m_ClickScope = 240;
  bool m_Init = false;
  bool isOperation = false;

  void OnPointerClick(engine::PointerEventData& e) override;
  virtual void Init();
  void Awake() override;

 private:
  engine::Ref<engine::RectTransform> trans_;
  engine::Ref<engine::RectTransform> parent_;
};

// The torch's light: its hole follows the finger inside the drag box, without a grab offset.
class MoveLight : public DragBase {
 public:
  engine::Ref<engine::Image> m_Mask;
  engine::Ref<engine::RectTransform> m_Light;
  engine::Ref<engine::Image> m_BlackEffect;
  engine::Ref<engine::RectTransform> m_FingerTrans;
  engine::Vector2 m_InitPos;
  engine::Ref<engine::Image> m_FingerImage;
  engine::Ref<engine::RectTransform> m_Trans;
  std::shared_ptr<engine::Material> m_Material;
  float m_TargetRadius = 240;
  std::function<void()> m_FinishCallBack;
  engine::Sequence m_LightRotate;
  engine::Sequence m_BlackFade;
  bool isInit = false;

  void InitClick(engine::Vector2 Pos, float Radius, std::function<void()> FinishCallBack);

  void OnEnable() override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
};

}  // namespace VX

class ParticleMask : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Material> m_Material;
  void Init();
  void OnRectTransformDimensionsChange() override { Init(); }
};
