/*
 * Plays the start-up logo and reports its end through the static OnAnimationEnd. ShowLogo stores
 * the callback and makes the object; Start then runs a one-second fade, Shine the sweep and a
 * 0.8-second pause, and Ended delivers the end. The ended_ flag keeps each screen to one delivery,
 * whether by DeliverEnd or OnDestroy. The screen stays up after its end until RemoveLogo fades and
 * destroys it.
 */
#include "ui/logo_transition.h"

#include "engine/assets/resources.h"
#include "engine/templates/template.h"
#include "engine/tween/shortcuts.h"
#include "foundation/log.h"

namespace {
void RunAnimationEnd() {
  if (LogoTransition::OnAnimationEnd) {
    // Runs a copy, because the callback may call ShowLogo, which replaces OnAnimationEnd while it
    // is still running.
    auto end = LogoTransition::OnAnimationEnd;
    end();
  }
}
}  // namespace

void LogoTransition::ShowLogo(std::function<void()> onAnimationEnd, std::shared_ptr<engine::Sprite> logoSpr,
                              bool TapTapShow) {
  OnAnimationEnd = std::move(onAnimationEnd);
  auto tpl = engine::Resources::Load<engine::Template>(kResource);
  engine::GameObject* go = tpl ? tpl->Instantiate() : nullptr;
  LogoTransition* logo = go ? go->GetComponent<LogoTransition>() : nullptr;
  if (!logo) {
    Log::Fault(FaultKind::Template, "LogoTransition",
               std::string("the resource ") + kResource + " gives no logo screen");
    if (go) engine::Destroy(go);
    // Start-up still waits for the logo's end: give it on the next frame.
    engine::World::Require().DelayUnowned(0, RunAnimationEnd);
    return;
  }
  // Start reads both fields, so they have to be set before it runs.
  logo->logoSpr = std::move(logoSpr);
  logo->TapTapShow = TapTapShow;
  engine::LogInfo("Logo screen shown");
}

void LogoTransition::Start() {
  m_LogoTransition = this;
  if (engine::GameObject* bg = gameObject()->FindPath("Bg")) m_CanvasGroup = bg->GetComponent<engine::CanvasGroup>();
  if (engine::GameObject* logo = gameObject()->FindPath("Bg/Logo")) {
    m_LogoImage = logo->GetComponent<engine::Image>();
    m_shiny = logo->GetComponent<engine::ShineEffect>();
  }
  engine::GameObject* badge = gameObject()->FindPath("Bg/TapTap");
  if (badge) m_TapTapImage = badge->GetComponent<engine::Image>();

  engine::Ref<LogoTransition> self(this);
  // Without a canvas group there is no fade whose completion could start the shine, so it starts
  // directly.
  if (auto* group = m_CanvasGroup.Get()) {
    engine::DOFade(group, 1, 1).OnComplete([self] {
      if (LogoTransition* l = self.Get()) l->Shine();
    });
  } else {
    Shine();
  }
  // A null logoSpr leaves the template's own picture and size.
  if (logoSpr)
    if (auto* image = m_LogoImage.Get()) {
      image->sprite = logoSpr;
      image->SetNativeSize();
    }
  if (badge) badge->SetActive(TapTapShow);
}

void LogoTransition::Shine() {
  engine::Ref<LogoTransition> self(this);
  auto shone = [self] {
    if (LogoTransition* l = self.Get())
      l->StartCoroutine(l->RunAfter(0.8f, [self] {
        if (LogoTransition* logo = self.Get()) logo->Ended();
      }));
  };
  // Without a shine effect only the 0.8-second pause comes before the end.
  if (auto* shine = m_shiny.Get()) shine->Play(shone);
  else shone();
}

void LogoTransition::Ended() {
  engine::LogInfo("Logo screen ended");
  DeliverEnd();
}

void LogoTransition::DeliverEnd() {
  if (ended_) return;
  // Set before the callback runs: if that destroys the screen, OnDestroy must not deliver a second
  // time.
  ended_ = true;
  RunAnimationEnd();
}

void LogoTransition::OnDestroy() {
  // A newer screen may already be registered here, and its reference must survive.
  if (m_LogoTransition == this) m_LogoTransition = nullptr;
  if (!ended_) {
    ended_ = true;
    // Destroyed before its end (the scene went away): the gate must still hear it.
    if (engine::World* world = gameObject()->world()) world->DelayUnowned(0, RunAnimationEnd);
  }
}

void LogoTransition::RemoveLogo() {
  LogoTransition* logo = m_LogoTransition.Get();
  if (!logo) return;
  // The badge fades alongside the logo over the same 0.8 seconds; only the logo's fade leads to
  // the destruction.
  if (auto* badge = logo->m_TapTapImage.Get()) engine::DOFade(badge, 0, 0.8f);
  engine::Ref<engine::GameObject> go(logo->gameObject());
  auto destroy = [go] {
    if (engine::GameObject* g = go.Get()) {
      if (m_LogoTransition && m_LogoTransition->gameObject() == g) m_LogoTransition = nullptr;
      engine::LogInfo("Logo screen removed");
      engine::Destroy(g);
    }
  };
  if (auto* image = logo->m_LogoImage.Get()) engine::DOFade(image, 0, 0.8f).OnComplete(destroy);
  else destroy();
}

engine::Routine LogoTransition::RunAfter(float seconds, std::function<void()> action) {
  co_await engine::WaitSeconds(seconds);
  if (action) action();
}

void LogoTransition::DelayStart(float Time, std::function<void()> Action) {
  StartCoroutine(RunAfter(Time, std::move(Action)));
}

void LogoTransition::Test() {
  ShowLogo([] { RemoveLogo(); }, nullptr, true);
}

QUORVAN_COMPONENT(LogoTransition, engine::Behaviour, FIELD(TapTapShow), METHOD(CheckResLoad));
