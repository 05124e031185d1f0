/*
 * Plays a transition template and then hands control back through the caller's action.
 * InitTransitions resets the state and puts the template under m_Container; after that either
 * taps, counted by m_Index, or the animation's callback lead to TransitionEnd. That fades to
 * black, closes the window and runs the stored action. Both Show methods call TransitionEnd
 * themselves when the template can't be made, so the action still follows. ending_ lets one end
 * through per play.
 */
#include "menus/window_transitions.h"

#include "menus/menu_helpers.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/log.h"
#include "gamedata/language_manager.h"
#include "scenes/mission_manager.h"
#include "scenes/scene_links.h"
#include "ui/anim_components.h"
#include "ui/sound_manager.h"
#include "ui/transitions.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace {
// Language id of the words asking for a tap.
constexpr const char* kTapHintText = "TapToContinue";
}  // namespace

Window_Transitions* Window_Transitions::OpenWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? wm->OpenWindow<Window_Transitions>(WindowName::Window_Transitions) : nullptr;
}

bool Window_Transitions::InitTransitions(const std::string& prefabsName) {
  // State of an earlier play is cleared before anything can fail. An ending_ left true would make
  // TransitionEnd return at once, and the caller's action would not run.
  m_StartTextIDs.clear();
  m_Index = 0;
  m_IsTypeWord = false;
  hasClickList_ = false;
  ending_ = false;
  m_CurrentTransitions = nullptr;
  AssetBundleManager* assets = AssetBundleManager::Instance();
  auto tmpl = assets ? assets->LoadAsset<engine::Template>(MissionManager::LoadNowChapterAsset("prefabs"), prefabsName)
                     : nullptr;
  engine::GameObject* go = tmpl ? tmpl->Instantiate(m_Container.Get()) : nullptr;
  TransitionBase* data = go ? go->GetComponent<TransitionBase>() : nullptr;
  if (!data) {
    Log::Fault(FaultKind::Template, "Window_Transitions", "no transition " + prefabsName);
    return false;
  }
  m_CurrentTransitions = data;
  data->InitTransition();
  // An empty list counts as none: the animation's end ends the transition, so it cannot hang.
  hasClickList_ = !data->m_ClickTextIDs.empty();
  m_StartTextIDs = data->m_ClickTextIDs;
  if (!hasClickList_) EndWithAnimation();
  return true;
}

void Window_Transitions::ShowTapHint(bool shown) {
  engine::Text* hint = m_TapHint.Get();
  if (!hint) return;
  // The old pulse is killed on each call, so showing twice doesn't stack two endless tweens and a
  // hidden hint keeps none.
  engine::Tweens::Kill(engine::TweenTarget(static_cast<engine::Graphic*>(hint)));
  hint->gameObject()->SetActive(shown);
  if (!shown) return;
  if (LanguageManager* lang = LanguageManager::Instance()) hint->SetText(lang->GetText(kTapHintText));
  // Swings between 0.9 and 0.3, 0.8 s each way, so one pulse lasts 1.6 s; the -1 repeats it until
  // it is killed.
  hint->color.a = 0.9f;
  engine::DOFade(hint, 0.3f, 0.8f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
}

void Window_Transitions::EndWithAnimation() {
  TransitionBase* data = m_CurrentTransitions.Get();
  AnimBase* anim = data ? data->m_Anim.Get() : nullptr;
  if (!anim) return;
  engine::Ref<Window_Transitions> self(this);
  anim->m_callback = [self] {
    if (self) self->TransitionEnd();
  };
}

void Window_Transitions::ShowStartTransitions(const std::string& prefabsName, std::function<void()> act) {
  const bool ok = InitTransitions(prefabsName);
  // Must be stored before the TransitionEnd below, which may run it.
  m_Action = std::move(act);
  if (engine::Image* cursor = m_Cursor.Get()) cursor->gameObject()->SetActive(false);
  menus::SetUITouchBlocked(true);
  if (UIRoot* root = UIRoot::Instance()) root->HideBlack(3.0f);
  ShowTapHint(ok && hasClickList_);
  // Nothing to play: the chapter goes on rather than waiting for ever.
  if (!ok) TransitionEnd();
}

void Window_Transitions::ShowEndTransitions(const std::string& prefabsName, std::function<void()> act) {
  const bool ok = InitTransitions(prefabsName);
  m_Action = std::move(act);
  // InitTransitions hooks the animation only when there are no click texts; this hooks it for a
  // template that has them, so that a closing doesn't depend on taps to end.
  if (hasClickList_) EndWithAnimation();
  if (engine::Image* cursor = m_Cursor.Get()) cursor->gameObject()->SetActive(false);
  if (UIRoot* root = UIRoot::Instance()) root->HideBlack(3.0f);
  ShowTapHint(false);
  if (!ok) TransitionEnd();
}

void Window_Transitions::Btn_Click() {
  if (m_StartTextIDs.empty() || ending_) return;
  if (m_IsTypeWord) {
    // Completing with callbacks runs the OnComplete set below, which clears m_IsTypeWord and
    // brings the hint back. The tap is used up; the next one reveals a text.
    typing_.Complete(true);
    return;
  }
  Log::i("Click!");
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect("button");
  // With three texts, the taps that reveal them raise m_Index to 3; one more tap after the last
  // text is typed ends the transition.
  if (m_Index >= static_cast<int>(m_StartTextIDs.size())) {
    TransitionEnd();
    return;
  }
  engine::GameObject* proto = m_Text.Get();
  engine::GameObject* copy = proto ? engine::Instantiate(proto, m_TextContainer.Get()) : nullptr;
  engine::Text* text = copy ? copy->GetComponent<engine::Text>() : nullptr;
  const size_t i = static_cast<size_t>(m_Index);
  // Counted before the checks, so a copy without a Text costs one tap and the next tap goes on to
  // the following id.
  ++m_Index;
  if (!text) {
    Log::Fault(FaultKind::Template, "Window_Transitions", "the click text has no Text");
    return;
  }
  copy->SetActive(true);
  TransitionBase* data = m_CurrentTransitions.Get();
  if (auto* rect = engine::RectTransform::Of(copy)) {
    if (data && i < data->m_TextPos.size()) {
      rect->SetAnchoredPosition(data->m_TextPos[i]);
    } else {
      Log::Fault(FaultKind::Template, "Window_Transitions",
                 "no position for click text " + std::to_string(i) + ", placed at the origin");
      rect->SetAnchoredPosition({0, 0});
    }
  }
  text->SetText("");
  text->color = engine::Color(1, 1, 1, 1);
  LanguageManager* lang = LanguageManager::Instance();
  const std::string line = lang ? lang->GetText(m_StartTextIDs[i]) : m_StartTextIDs[i];
  m_IsTypeWord = true;
  m_LastText = text;
  ShowTapHint(false);
  engine::Ref<Window_Transitions> self(this);
  // A line of 20 characters at the default 0.15 s takes 3 s to type.
  typing_ = engine::DOText(text, line, m_PerWordTime * static_cast<float>(menus::CharCount(line))).OnComplete([self] {
    if (!self) return;
    self->m_IsTypeWord = false;
    self->ShowTapHint(true);
  });
}

void Window_Transitions::TransitionEnd() {
  if (ending_) return;
  ending_ = true;
  ShowTapHint(false);
  TransitionBase* data = m_CurrentTransitions.Get();
  if (engine::AudioSource* audio = data ? data->m_AudioSource.Get() : nullptr) engine::DOFade(audio, 0, 0.6f);
  engine::Ref<Window_Transitions> self(this);
  auto whenBlack = [self] {
    // Touch is released even if the window is gone. The action is taken out before Close and run
    // after it, so it may open this window again and store a new action without that one being
    // lost.
    menus::SetUITouchBlocked(false);
    if (!self) return;
    auto act = std::exchange(self->m_Action, nullptr);
    self->Close();
    if (act) act();
  };
  if (UIRoot* root = UIRoot::Instance()) root->ShowBlack(0.7f, whenBlack);
  else whenBlack();
}

void Window_Transitions::Close() {
  if (engine::Image* cursor = m_Cursor.Get()) engine::Tweens::Kill(engine::TweenTarget(cursor), false);
  // Killed without completing, so OnComplete doesn't bring the hint back on a closing window;
  // m_IsTypeWord is therefore cleared by hand.
  if (typing_.valid()) typing_.Kill(false);
  m_IsTypeWord = false;
  m_LastText = nullptr;
  ShowTapHint(false);
  // Removes the revealed copies but keeps m_Text, the object Btn_Click copies from.
  if (engine::RectTransform* texts = m_TextContainer.Get())
    for (int i = 0; i < texts->childCount(); ++i)
      if (engine::GameObject* child = texts->GetChild(i)->gameObject(); child != m_Text.Get()) engine::Destroy(child);
  if (engine::RectTransform* container = m_Container.Get())
    if (container->childCount() > 0) engine::Destroy(container->GetChild(0)->gameObject());
  m_CurrentTransitions = nullptr;
  WindowBase::Close();
}

QUORVAN_COMPONENT(Window_Transitions, WindowBase, FIELD(m_Container), FIELD(m_TextContainer), FIELD(m_Text),
                  FIELD(m_Cursor), FIELD(m_PerWordTime), FIELD(m_TapHint), METHOD(Btn_Click), METHOD(TransitionEnd));

namespace {
// A chapter's opening and closing transitions show in this window.
[[maybe_unused]] const bool kTransitionsSceneCalls = [] {
  // A false result means the window didn't open and done was not called, so the caller has to go
  // on by itself.
  SceneLinks::ShowStartTransitions = [](const std::string& name, std::function<void()> done) {
    Window_Transitions* transitions = Window_Transitions::OpenWindow();
    if (!transitions) return false;
    transitions->ShowStartTransitions(name, std::move(done));
    return true;
  };
  SceneLinks::ShowEndTransitions = [](const std::string& name, std::function<void()> done) {
    Window_Transitions* transitions = Window_Transitions::OpenWindow();
    if (!transitions) return false;
    transitions->ShowEndTransitions(name, std::move(done));
    return true;
  };
  return true;
}();
}  // namespace
