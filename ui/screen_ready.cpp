#include "ui/screen_ready.h"

#include <algorithm>
#include <string>
#include <variant>

#include "engine/media/animator.h"
#include "engine/media/picture_cache.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "gamedata/data_mgr.h"
#include "ui/logo_transition.h"
#include "ui/panel_base.h"
#include "ui/pop_mgr.h"
#include "ui/ui_links.h"
#include "ui/ui_root.h"

namespace {

// Frames a change of what is shown must hold before its exits are looked at.
constexpr int kQuietFrames = 3;

// The rules are the code's own, registered once when the program starts: not state to reset.
std::vector<ScreenReady::ExitRule>& Rules() {
  static std::vector<ScreenReady::ExitRule> rules;
  return rules;
}
std::vector<ScreenReady::ObjectRule>& ObjectRules() {
  static std::vector<ScreenReady::ObjectRule> rules;
  return rules;
}
std::vector<ScreenReady::StandingRule>& StandingRules() {
  static std::vector<ScreenReady::StandingRule> rules;
  return rules;
}

template <class T>
void AddOnce(std::vector<T>& rules, T rule) {
  if (rule && std::find(rules.begin(), rules.end(), rule) == rules.end()) rules.push_back(rule);
}

// The chapter's panel of exactly this name, or the first whose name holds `matching` (the
// chapter root's own rule for panel numbers); null when none.
engine::GameObject* PanelObject(const std::string& matching, bool exact) {
  PanelBase* panel = UiLinks::Game::RegisteredPanel ? UiLinks::Game::RegisteredPanel(matching) : nullptr;
  if (!panel || (exact && panel->gameObject()->name() != matching)) return nullptr;
  return panel->gameObject();
}

// What a call every chapter uses opens: the object itself for "Btn_Open" (a pop-up, a lock, a
// panel, a scene), a panel of the chapter for the root's panel switches.
engine::GameObject* OpenedBy(const engine::PersistentCall& call) {
  auto* target = dynamic_cast<engine::Component*>(call.target.Get());
  if (!target) return nullptr;
  const std::string& method = call.methodName;
  if (method == "Btn_Open" || method == "Btn_OpenNoAnim") return target->gameObject();
  if (method == "Btn_NextMPanel")
    if (const int* number = std::get_if<int>(&call.arg))
      return PanelObject("M" + std::to_string(DataMgr::NowChapter()) + "_" + std::to_string(*number), false);
  if (method == "OpenPanelByName" || method == "Btn_OpenPanelByName")
    if (const std::string* name = std::get_if<std::string>(&call.arg)) return PanelObject(*name, true);
  return nullptr;
}

template <class T>
bool Moving(const engine::Ref<T>& ref) {
  return ref && engine::Tweens::IsTweening(engine::TweenTarget(ref.Get()));
}

}  // namespace

void ScreenReady::AddExitRule(ExitRule rule) { AddOnce(Rules(), rule); }
void ScreenReady::AddObjectRule(ObjectRule rule) { AddOnce(ObjectRules(), rule); }
void ScreenReady::AddStandingRule(StandingRule rule) { AddOnce(StandingRules(), rule); }

void ScreenReady::PicturesOfCall(const engine::PersistentCall& call, Pictures& out) {
  for (ExitRule rule : Rules())
    if (rule(call, out)) return;
  if (engine::GameObject* opened = OpenedBy(call)) engine::Image::PicturesWhenShown(opened, out);
}

void ScreenReady::PrefetchPanel(int number) {
  engine::GameObject* panel =
      PanelObject("M" + std::to_string(DataMgr::NowChapter()) + "_" + std::to_string(number), false);
  if (panel) engine::Image::PrefetchWhenShown(panel);
}

int ScreenReady::PrefetchExits(engine::GameObject* root) {
  if (!root) return 0;
  for (StandingRule rule : StandingRules()) rule();
  Pictures pictures;
  auto visit = [&](auto&& self, engine::GameObject* go) -> void {
    if (!go->activeInHierarchy()) return;
    // What shows, faded out or not (a picture at alpha 0 is not drawn, so nothing has asked
    // for it yet), and the sprites a component may switch its images to.
    for (engine::Component* c : go->components()) engine::Image::PicturesOf(*c, pictures);
    if (auto* button = go->GetComponent<engine::Button>(); button && button->isActiveAndEnabled())
      for (const engine::PersistentCall& call : button->onClick.persistentCalls()) PicturesOfCall(call, pictures);
    for (ObjectRule rule : ObjectRules()) rule(go, pictures);
    for (engine::GameObject* child : go->children()) self(self, child);
  };
  visit(visit, root);
  std::sort(pictures.begin(), pictures.end());
  pictures.erase(std::unique(pictures.begin(), pictures.end()), pictures.end());
  engine::PictureCache::Instance().Prefetch(pictures);
  return static_cast<int>(pictures.size());
}

void ScreenReady::Update() {
  engine::World* world = engine::World::Current();
  UIRoot* root = UIRoot::Instance();
  if (!world || !root || !prefetching_) return;
  // Only a change of what is shown is looked at: a steady screen's frames allocate nothing.
  const uint64_t version = world->structureVersion();
  if (version == seen_) return;
  if (version != pending_) {
    pending_ = version;
    quiet_ = 0;
    return;
  }
  if (++quiet_ < kQuietFrames) return;
  seen_ = version;
  PrefetchExits(root->gameObject());
}

bool ScreenReady::TransitionsAtRest() {
  // The logo screen lies over the title until it has gone.
  if (LogoTransition::m_LogoTransition.Get()) return false;
  UIRoot* root = UIRoot::Instance();
  if (!root) return true;
  if (Moving(root->m_Transition) || Moving(root->_MissionTransion) || Moving(root->m_BagPopScaleTrans) ||
      Moving(root->m_PopScaleTrans))
    return false;
  // The chapter zooming toward a close-up or back.
  if (root->m_MissionPanel && root->m_MissionPanel->childCount() > 0 &&
      engine::Tweens::IsTweening(engine::TweenTarget(root->m_MissionPanel->GetChild(0))))
    return false;
  return true;
}

bool ScreenReady::Settled() { return TransitionsAtRest() && engine::PictureCache::Instance().inFlight() == 0; }

bool ScreenReady::AnimationsAtRest() {
  UIRoot* root = UIRoot::Instance();
  const engine::TweenHandle* floating = root ? &root->m_FloatingTweener : nullptr;
  if (engine::Tweens::AnyPlayingToAnEnd(
          [floating](const engine::TweenHandle& t) { return !floating || !(t == *floating); }))
    return false;
  engine::World* world = engine::World::Current();
  auto* animations = world ? world->FindService<engine::AnimationSystem>() : nullptr;
  const engine::Animator* banner = root ? root->m_MapNameAnimator.Get() : nullptr;
  return !animations || !animations->AnyPlayingToAnEnd([banner](const engine::Behaviour& b) { return &b != banner; });
}

bool ScreenReady::WaitUntilSettled(const std::function<void()>& frame, const std::function<bool()>& whole,
                                   int maxFrames, bool atRest) {
  auto ready = [&] { return Settled() && (!atRest || AnimationsAtRest()) && (!whole || whole()); };
  for (int i = 0; i < maxFrames; ++i) {
    if (ready()) return true;
    frame();
  }
  return ready();
}

void ScreenReady::Reset() {
  seen_ = pending_ = 0;
  quiet_ = 0;
  prefetching_ = true;
}
