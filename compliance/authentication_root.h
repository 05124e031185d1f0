#pragma once
// The consent flow's own overlay ("Prefab/AuthenticationRoot") and its toast
// ("Prefab/FloatingToast").
#include <functional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "foundation/log.h"

// The first object named `name` below `root` (depth first, inactive ones too): the
// overlay's pop-ups find their parts by name wherever the layout puts them.
engine::GameObject* FindNamedPart(engine::GameObject* root, std::string_view name);

// A run-time handler of a button, attached while its pop-up is active.
class ButtonHook {
 public:
  void Attach(engine::Button* button, engine::Behaviour* owner, std::function<void()> fn);
  void Detach();

 private:
  engine::Ref<engine::Button> button_;
  engine::Event<>::Id id_ = 0;
};

// Instantiates the template `path` of the read-only resources under `parent` and returns its
// T; null with an error line naming the template (and nothing left behind) otherwise.
engine::GameObject* InstantiateTemplate(std::string_view path, engine::Transform* parent);
template <class T>
T* InstantiatePopUp(std::string_view path, engine::Transform* parent) {
  engine::GameObject* go = InstantiateTemplate(path, parent);
  T* pop = go ? go->GetComponent<T>() : nullptr;
  if (go && !pop) engine::Destroy(go);
  if (!pop) Log::Fault(FaultKind::Template, "Authentication_Flow", "no pop-up template " + std::string(path));
  return pop;
}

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
