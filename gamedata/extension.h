#pragma once
// One-line interface helpers: texts by id, and fades and visibility of images and texts.
// Every fade and visibility change first completes the element's running tweens at their end
// values (without their callbacks); fades use the default ease.
#include <any>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "gamedata/language_manager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class Extension {
 public:
  static void SetText(engine::Text* text, TextID TextId);
  static void SetText(engine::Text* text, std::string_view TextId);
  // Sets a text shown in a box of its own: whole where it fits the element's rectangle
  // (wrapped at its width), else cut after a whole character with "…", never mid-glyph.
  static void SetTextFitting(engine::Text* text, const std::string& value);
  static std::string ToLanguage(std::string_view str);

  static engine::Tween Show(engine::Image* image, float fadeTime);
  static engine::Tween Hide(engine::Image* image, float fadeTime);
  static engine::Tween Show(engine::Image* image, bool RaycastTarget);
  static engine::Tween Hide(engine::Image* image, bool RaycastTarget);
  static void Visiable(engine::Image* image);
  static void InVisiable(engine::Image* image);
  static void Visiable(engine::Image* image, bool RaycastTarget);
  static void InVisiable(engine::Image* image, bool RaycastTarget);

  static engine::Tween Show(engine::Text* text);
  static engine::Tween Hide(engine::Text* text);
  static engine::Tween Show(engine::Text* text, bool RaycastTarget);
  static engine::Tween Hide(engine::Text* text, bool RaycastTarget);
  static void Visiable(engine::Text* text);
  static void InVisiable(engine::Text* text);

  // Types "✓" into the text over 0.5 s, the rest scrambled while it runs.
  static engine::Tween PasswordRight(engine::Text* text);
};

// Shows one fixed text id on the text element of its own object, and again whenever it is
// enabled or the language changes ("RefreshLanguage").
class LanguageText : public engine::Behaviour {
 public:
  std::string m_LanguageKey;

  void Refresh(const std::any& obj = {});

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Text> m_Text;
};
