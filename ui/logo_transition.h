#pragma once
// The logo screen of start-up.
#include <functional>
#include <memory>

#include "engine/engine.h"
#include "engine/media/sprite.h"

class LogoTransition : public engine::Behaviour {
 public:
  // Plays the logo screen and runs `onAnimationEnd` once when it has played.
  static void ShowLogo(std::function<void()> onAnimationEnd, std::shared_ptr<engine::Sprite> logoSpr, bool TapTapShow);
  // Fades the logo screen out and destroys it; nothing without a logo screen.
  static void RemoveLogo();

  static inline std::function<void()> OnAnimationEnd;
  static inline engine::Ref<LogoTransition> m_LogoTransition;
  bool TapTapShow = false;
};
