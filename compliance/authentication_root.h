#pragma once
// The consent flow's own overlay ("Prefab/AuthenticationRoot") and its toast
// ("Prefab/FloatingToast").
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/ui/ui.h"

// The first object named `name` below `root` (depth first, inactive ones too): the
// overlay's pop-ups find their parts by name wherever the layout puts them.
engine::GameObject* FindNamedPart(engine::GameObject* root, std::string_view name);

class AuthenticationRoot : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> maskBg;

  // The overlay's scaler: 1136 x 640 matched on the height on a wide screen, else 640 x 1136
  // matched on the width.
  void Awake() override;
  void SetBgColorBack();
  void SetBgColorHalfBack();
  void SetBgColorClear();
  // Destroys the overlay.
  void Destroy();

 private:
  void SetMask(engine::Color c);
};

class AuthenticationToast : public engine::Behaviour {
 public:
  std::string m_msg;
  engine::Ref<engine::RectTransform> m_FloatingTrans;
  engine::Ref<engine::Image> m_FloatingBg;
  engine::Ref<engine::Text> m_FloatingText;

  // A toast of `msg` over the flow's overlay; toasts do not queue.
  static void Show(const std::string& msg);

  // Sized to the text plus 50 each way, it rises to 200 over 3 s, fading from the first
  // second, and is destroyed at the end.
  void Start() override;
};
