#pragma once
// Adapting the portrait reference layout (640 x 1136) to the real screen: the adaptation factor
// (the interface root moves its cameras by it) and the per-canvas scaling mode of ScreenAdaptCtrl.
#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "foundation/static_state.h"

struct ScreenRule {
  static constexpr float kReferenceAspect = 0.5633803f;
  // The adaptation factor 0.5633803 / (width / height), in single precision.
  static float Factor(int width, int height);
  // The interface root's factor once it has started, else the current screen's.
  static float CurrentFactor();
};

// Sets its canvas scaler's match mode from the screen's aspect when it starts.
class ScreenAdaptCtrl : public engine::Behaviour {
 public:
  static bool IsPad() { return isPad_; }
  static void SetIsPad(bool v) { isPad_ = v; }
  static float ScreenAspect() { return screenAspect_; }
  static void SetScreenAspect(float v) { screenAspect_ = v; }
  static engine::Vector3 FullScreenScale() { return fullScreenScale_; }
  static void SetFullScreenScale(engine::Vector3 v) { fullScreenScale_ = v; }
  static engine::Vector3 FullScreenSize() { return fullScreenSize_; }
  static void SetFullScreenSize(engine::Vector3 v) { fullScreenSize_ = v; }
  static bool IsNotch() { return screenAspect_ <= 0.5f; }

  void Start() override { ScreenAdapt(); }
  void ScreenAdapt();

 private:
  static inline bool isPad_ = false;
  static inline float screenAspect_ = 0;
  static inline engine::Vector3 fullScreenScale_{1, 1, 1};
  static inline engine::Vector3 fullScreenSize_;

 public:
  static void ResetStatics() {
    isPad_ = false;
    screenAspect_ = 0;
    fullScreenScale_ = {1, 1, 1};
    fullScreenSize_ = {};
  }
  QUORVAN_STATIC_STATE(ScreenAdaptCtrl, ResetStatics);
};
