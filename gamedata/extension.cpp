/*
 * Fades, shows and fills UI graphics, and keeps labels in the current language. The fade and
 * instant alpha calls first complete the tweens running on their target, so an older fade cannot
 * go on overwriting the new alpha. LanguageText looks its key up again on start, on enable and on
 * the language event, writing through Extension::SetText.
 */
#include "gamedata/extension.h"

#include "engine/tween/shortcuts.h"
#include "engine/ui/graphic.h"
#include "foundation/event_center.h"
#include "foundation/text_count.h"

namespace {
void CompleteRunning(const engine::Object* target) { engine::Tweens::Complete(engine::TweenTarget(target), false); }

void SetAlpha(engine::Graphic* g, float alpha) {
  // The colour is copied and written back whole, so red, green and blue keep their values.
  engine::Color c = g->color;
  c.a = alpha;
  g->color = c;
}

engine::Tween Fade(engine::Graphic* g, float alpha, float duration) {
  CompleteRunning(g);
  return engine::DOFade(g, alpha, duration);
}

// The same, with whether the graphic takes taps set as the fade starts.
engine::Tween FadeTappable(engine::Graphic* g, float alpha, bool raycastTarget) {
  CompleteRunning(g);
  // Taps change as the fade begins, not when it ends: Hide(image, false) stops them while the
  // image can still be seen.
  g->raycastTarget = raycastTarget;
  return engine::DOFade(g, alpha, 1);
}

void SetAlphaNow(engine::Graphic* g, float alpha) {
  // Completing has to come first, since a fade finished after the alpha is set would put its own
  // end value over it.
  CompleteRunning(g);
  SetAlpha(g, alpha);
}

void SetAlphaNowTappable(engine::Graphic* g, float alpha, bool raycastTarget) {
  SetAlphaNow(g, alpha);
  g->raycastTarget = raycastTarget;
}
}  // namespace

void Extension::SetText(engine::Text* text, TextID TextId) { SetText(text, TextIdText(TextId)); }

void Extension::SetText(engine::Text* text, std::string_view TextId) {
  if (text) text->SetText(LanguageManager::Instance()->GetText(TextId));
}

std::string Extension::ToLanguage(std::string_view str) { return LanguageManager::Instance()->GetText(str); }

// The type of the second argument picks the overload: 0.5f is a fade time, while true or false
// sets the taps and fixes the duration at 1.
engine::Tween Extension::Show(engine::Image* image, float fadeTime) { return Fade(image, 1, fadeTime); }
engine::Tween Extension::Hide(engine::Image* image, float fadeTime) { return Fade(image, 0, fadeTime); }

engine::Tween Extension::Show(engine::Image* image, bool RaycastTarget) {
  return FadeTappable(image, 1, RaycastTarget);
}
engine::Tween Extension::Hide(engine::Image* image, bool RaycastTarget) {
  return FadeTappable(image, 0, RaycastTarget);
}

void Extension::Visiable(engine::Image* image) { SetAlphaNow(image, 1); }
void Extension::InVisiable(engine::Image* image) { SetAlphaNow(image, 0); }
void Extension::Visiable(engine::Image* image, bool RaycastTarget) { SetAlphaNowTappable(image, 1, RaycastTarget); }
void Extension::InVisiable(engine::Image* image, bool RaycastTarget) { SetAlphaNowTappable(image, 0, RaycastTarget); }

engine::Tween Extension::Show(engine::Text* text) { return Fade(text, 1, 1); }
engine::Tween Extension::Hide(engine::Text* text) { return Fade(text, 0, 1); }

engine::Tween Extension::Show(engine::Text* text, bool RaycastTarget) { return FadeTappable(text, 1, RaycastTarget); }
engine::Tween Extension::Hide(engine::Text* text, bool RaycastTarget) { return FadeTappable(text, 0, RaycastTarget); }

void Extension::Visiable(engine::Text* text) { SetAlphaNow(text, 1); }
void Extension::InVisiable(engine::Text* text) { SetAlphaNow(text, 0); }

engine::Tween Extension::PasswordRight(engine::Text* text) {
  CompleteRunning(text);
  return engine::DOText(text, "✓", 0.5f, true, engine::ScrambleMode::All);
}

// ---- LanguageText ---------------------------------------------------------------------------

void LanguageText::Start() {
  // The handler captures this component and is registered under it, so OnDestroy must remove it,
  // or a later language change would call into a destroyed object.
  Q_SDK::EventCenter::AddEvent(this, LanguageManager::RefreshLanguageEvent,
                               [this](const std::any& obj) { Refresh(obj); });
  m_Text = GetComponent<engine::Text>();
  Refresh();
}

// Does nothing until Start has filled m_Text; after that it picks up the current language each
// time the label is enabled.
void LanguageText::OnEnable() { Refresh(); }

void LanguageText::OnDestroy() { Q_SDK::EventCenter::RemoveEvent(this); }

void LanguageText::Refresh(const std::any&) {
  if (engine::Text* text = m_Text.Get()) Extension::SetText(text, m_LanguageKey);
}

QUORVAN_COMPONENT(LanguageText, engine::Behaviour, FIELD(m_LanguageKey));

void Extension::SetTextFitting(engine::Text* text, const std::string& value) {
  if (!text) return;
  // The full text is set first because preferredHeight measures what the label holds at that
  // moment.
  text->SetText(value);
  const float room = text->rectTransform()->rect().height;
  // A box without height gives nothing to measure against, so the full text stays. Half a unit of
  // overshoot still counts as fitting.
  if (room <= 0 || text->preferredHeight() <= room + 0.5f) return;
  // The longest start of the text that fits with its ellipsis (found by halving).
  static constexpr const char* kEllipsis = "…";
  // `fits` is the longest length found to fit, with 0 taken for granted, and `tooLong` the
  // shortest known not to. With 10 code points of which 6 fit, the probes are 5, 7 and 6, and the
  // loop ends at 6 and 7.
  size_t fits = 0, tooLong = TextCount::CodePoints(value);
  while (tooLong - fits > 1) {
    const size_t mid = (fits + tooLong) / 2;
    text->SetText(TextCount::FirstCodePoints(value, mid) + kEllipsis);
    if (text->preferredHeight() <= room + 0.5f) fits = mid;
    else tooLong = mid;
  }
  // The last probe may have been one that was too long, so the best length is set again. When not
  // even one code point fits, only the ellipsis is shown.
  text->SetText(TextCount::FirstCodePoints(value, fits) + kEllipsis);
}
