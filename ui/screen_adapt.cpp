#include "ui/screen_adapt.h"

#include <algorithm>
#include <cctype>

#include "foundation/log.h"
#include "ui/ui_root.h"

float ScreenRule::Factor(int width, int height) {
  if (width <= 0 || height <= 0) return 1.0f;
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  return kReferenceAspect / aspect;
}

float ScreenRule::CurrentFactor() {
  if (UIRoot* root = UIRoot::Instance()) return root->m_ScreenAspect;
  return Factor(engine::Screen::width(), engine::Screen::height());
}

void ScreenAdaptCtrl::ScreenAdapt() {
  std::string model = engine::SystemInfo::deviceModel();
  std::transform(model.begin(), model.end(), model.begin(), [](unsigned char c) { return std::tolower(c); });
  engine::LogInfo(model);

  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  auto* scaler = GetComponent<engine::CanvasScaler>();
  const engine::Vector2 ref = scaler ? scaler->referenceResolution : engine::Vector2(640, 1136);
  screenAspect_ = height > 0 ? width / height : 0;
  if (ref.y > 0 && screenAspect_ < ref.x / ref.y) {
    if (scaler) scaler->matchWidthOrHeight = 0;
    fullScreenScale_ = {1, 1, 1};
    fullScreenSize_ = {ref.x, ref.y, 0};
  } else {
    if (scaler) scaler->matchWidthOrHeight = 1;
    const float s = height > 0 ? width / (height / 640.0f * 1136.0f) : 1.0f;
    fullScreenScale_ = {s, s, 1};
    fullScreenSize_ = {s * 1136.0f, s * 640.0f, 0};
  }
  const auto o = engine::Screen::orientation();
  const bool portrait = o == engine::ScreenOrientation::Portrait || o == engine::ScreenOrientation::PortraitUpsideDown;
  float ratio = portrait ? (width > 0 ? height / width : 0) : (height > 0 ? width / height : 0);
  isPad_ = ratio <= 1.7f;
  Log::i(std::string("适配 is ipad ") + (isPad_ ? "True" : "False"));
}

QUORVAN_COMPONENT(ScreenAdaptCtrl, engine::Behaviour);
