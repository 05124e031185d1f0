#pragma once
// A camera whose saturation and blur are set with two vertical sliders, applied live to one
// material shared by two pictures; judged when a drag ends.
#include <functional>
#include <memory>
#include <string>

#include "engine/media/animation_curve.h"
#include "engine/media/material.h"
#include "puzzles/lock_base.h"
#include "ui/drag_base.h"

class CameraGame;

// A vertical slider handle: its anchored y inside m_MoveRange maps to a value through m_Curve
// (or linearly onto m_ValueRange without one); m_MainRectTrans follows it.
class CameraGameDrag2 : public DragBase {
 public:
  void Init() override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  // The handle and its follower at slider position t (0 to 1).
  void DragCompleted(float t);
  static float remap(float value, float from1, float to1, float from2, float to2);
  // The slider position of an anchored y; false when the range is empty (logged once).
  bool Get01Value(float y, float& t);
  float GetValueFCurve(float t) const;

  engine::Ref<CameraGame> m_Game;
  std::function<void(float)> m_Change;
  engine::Vector2 m_MoveRange;
  engine::Vector2 m_ValueRange;
  engine::Ref<engine::RectTransform> m_MainRectTrans;
  engine::Vector2 m_MainMoveRange;
  engine::AnimationCurve m_Curve;
  std::string m_PreOp;
  float keyValue = 0;
  float m_Value = 0;

 private:
  bool InputDead() const;
  void SetY(engine::RectTransform* t, float y);
  bool reported_ = false;
};

// The rotary form of the control: turns about its own position and reports
// m_Range.x + angle / 360 * (m_Range.y - m_Range.x) through m_Change. The camera wires
// nothing to it.
class CameraGameDrag : public DragBase {
 public:
  void Init() override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  static float remap(float value, float from1, float to1, float from2, float to2) {
    return CameraGameDrag2::remap(value, from1, to1, from2, to2);
  }

  engine::Ref<CameraGame> m_Game;
  engine::Vector2 m_Origin;
  std::function<void(float)> m_Change;
  engine::Vector2 m_Range;
  float m_StandardAngle = 0;
  float m_Value = 0;
  engine::Vector2 m_LastDir;
  float m_LastAngle = 0;
};

class CameraGame : public LockBase {
 public:
  void OpenInit() override;
  void CloseInit() override;
  void LockOpen() override;

  void ChangeSaturation(float value);
  void ChangeBlur(float value);
  // The two values into the shared material.
  void RefreMat();
  void CheckVictory();
  virtual void ReStart();
  void Btn_ReStart();

  float m_Saturation = 0;
  float m_Blur = 0;
  std::shared_ptr<engine::Material> m_Mat;
  engine::Ref<engine::Image> m_SaturationTrigger;
  engine::Ref<engine::Image> m_BlurTrigger;
  engine::Ref<engine::Image> m_Img;
  engine::Ref<engine::Image> m_Img2;
  float m_InitSaturation = 0;
  float m_InitBlur = 0;
  float m_SaturationKey = 0;
  float m_BlurKey = 0;
  float m_BlurErrorRange = 0;
  engine::Vector2 m_SaturationErrorRange;
  float m_SaturationKeyTime = 0;
  float m_BlurKeyTime = 0;
  engine::Vector2 m_ClampSatura;
  engine::Vector2 m_ClampBlur;
  std::string m_EndChatID;
  // The handles' places recorded at the first build (anchored, in their own parents).
  engine::Vector3 m_SaturationInitPos;
  engine::Vector3 m_BlurInitPos;

 private:
  CameraGameDrag2* Slider(const engine::Ref<engine::Image>& handle) const;
  // A fresh copy of m_Img's material on both pictures.
  void CopyMaterial();
  void HandlesRaycast(bool value);
  void SlidersAtKeys();
  bool recorded_ = false;
  // Where the followers stood when the handles' places were recorded.
  engine::Vector3 saturationMainPos_;
  engine::Vector3 blurMainPos_;
};
