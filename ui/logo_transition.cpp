#include "ui/logo_transition.h"

#include "foundation/delay_call_action.h"

void LogoTransition::ShowLogo(std::function<void()> onAnimationEnd, std::shared_ptr<engine::Sprite>, bool TapTapShow) {
  OnAnimationEnd = std::move(onAnimationEnd);
  auto* go = engine::GameObject::Create("LogoTransition");
  auto* logo = go->AddComponent<LogoTransition>();
  logo->TapTapShow = TapTapShow;
  m_LogoTransition = logo;
  // Fade in, shine and pause.
  if (auto* runner = Q_SDK::DelayCallAction::Instance())
    runner->DelayStart(2.8f, [] {
      if (OnAnimationEnd) OnAnimationEnd();
    });
}

void LogoTransition::RemoveLogo() {
  if (LogoTransition* logo = m_LogoTransition.Get()) {
    engine::Destroy(logo->gameObject());
    m_LogoTransition = nullptr;
  }
}

QUORVAN_COMPONENT(LogoTransition, engine::Behaviour);
