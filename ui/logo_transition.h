#pragma once
// The logo screen of start-up: it fades in, a shine sweeps across the logo, and after a short
// pause it reports its end. Made from the read-only resource "LogoTransition/Prefabs/LogoTransition"
// so that it shows before any asset bundle is open.
#include <functional>
#include <memory>

#include "engine/engine.h"
#include "engine/media/render.h"
#include "engine/media/sprite.h"
#include "engine/tween/shine_effect.h"
#include "engine/ui/ui.h"
#include "foundation/singleton.h"

class LogoTransition : public engine::Behaviour {
 public:
  static constexpr const char* kResource = "LogoTransition/Prefabs/LogoTransition";

  engine::Ref<engine::ShineEffect> m_shiny;
  engine::Ref<engine::Image> m_LogoImage;
  engine::Ref<engine::Image> m_TapTapImage;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  std::function<void()> OnEnd;
  std::shared_ptr<engine::Sprite> logoSpr;
  bool TapTapShow = false;
  static inline StaticRef<LogoTransition> m_LogoTransition;
  static inline std::function<void()> OnAnimationEnd;
  static void ResetStatics() { OnAnimationEnd = nullptr; }
  QUORVAN_STATIC_STATE(LogoTransition, ResetStatics);

  // Shows the logo screen; `onAnimationEnd` runs once when it has played. It also runs when
  // the screen cannot be made or is destroyed before its end, so start-up never waits for ever.
  static void ShowLogo(std::function<void()> onAnimationEnd, std::shared_ptr<engine::Sprite> logoSpr, bool TapTapShow);
  // Fades the logo screen out and destroys it; nothing without a logo screen.
  static void RemoveLogo();
  void DelayStart(float Time, std::function<void()> Action);
  void Test();
  void CheckResLoad() { RemoveLogo(); }

  void Start() override;
  void OnDestroy() override;

 private:
  void Shine();
  void Ended();
  // Runs OnAnimationEnd unless this screen already has.
  void DeliverEnd();
  engine::Routine RunAfter(float seconds, std::function<void()> action);
  bool ended_ = false;
};
