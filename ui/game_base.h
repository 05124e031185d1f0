#pragma once
// The base behaviour of every gameplay object: one initialisation hook and the operations
// they share (touch switches, dialogues, delays, the open chapter's saved keys, picture and
// object switches, child removal, point conversion, the main window).
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"

class Window_Chat;
class Window_Main;

class GameBase : public engine::Behaviour {
 public:
  // Marks the object initialised; chapter loading may call it again.
  virtual void Init();
  // A tap on the object's own area. Nothing here: the kinds whose input it is override it and
  // take the pointer-click interface too, so other gameplay objects still let taps bubble.
  virtual void OnPointerClick(engine::PointerEventData& e);

  // false blocks taps on the chapter's scene objects, true lets them through. The call takes
  // or gives back this object's hold (UIRoot::SetTouch): a switch per holder, not a counter;
  // touch returns once no holder is left.
  void SetCanTouch(bool value);
  // false blocks taps on the whole interface, true lets them through.
  void SetCanUITouch(bool value);
  // The open main window, or null with the window manager's warning.
  Window_Main* Bag() const;
  // Whose hold this object's blocks are: null, the game's shared hold; a lock, its own.
  virtual engine::Object* TouchOwner() { return nullptr; }

  Window_Chat* StartChat(const std::string& ParagraphId, std::function<void()> FinishedCallBack, bool IsSave);

  // After `Time` seconds of game time on the shared runner, unless this object is gone.
  void DelayStart(float Time, std::function<void()> Action);
  void DelayAction(float Time, std::function<void()> Action) { DelayStart(Time, std::move(Action)); }
  void AddCoroutine(const std::string& name, engine::Routine routine);
  void RemoveCoroutine(const std::string& name);

  // The open chapter's saved keys (the saved-state façade's rules).
  void SaveDo(const std::string& Key);
  void SaveDo(const std::string& Key, const std::string& Value);
  void SaveInt(const std::string& Key, int Value);
  void SaveString(const std::string& Key, const std::string& Value);
  void SaveBool(const std::string& Key, bool Value);
  void SaveFloat(const std::string& Key, float Value);
  void SaveLong(const std::string& Key, long long Value);
  bool IsDo(const std::string& Key) const;
  bool HaveKey(const std::string& Key) const;
  int GetInt(const std::string& Key, int defaultValue) const;
  std::string GetString(const std::string& Key, const std::string& defaultValue) const;
  float GetFloat(const std::string& Key, float defaultValue) const;
  bool GetBool(const std::string& Key, bool defaultValue) const;

  // Pictures and objects; an empty slot is logged with this object's name and skipped.
  void HideImages(const std::vector<engine::Ref<engine::Image>>& images, bool isNowSet);
  void ShowImages(const std::vector<engine::Ref<engine::Image>>& images, bool isNowSet);
  void InVisiable(const std::vector<engine::Ref<engine::Image>>& images);
  void Visiable(const std::vector<engine::Ref<engine::Image>>& images);
  void RayCastImages(const std::vector<engine::Ref<engine::Image>>& images, bool flag);
  void ActiveObject(const std::vector<engine::Ref<engine::GameObject>>& gos, bool flag);

  void RemoveChild(const std::string& childName);
  void RemoveAllChild();
  void RemoveAllChild(engine::Transform* transf);
  // The centre of an interface element as a local point of `ParentRect` (the root canvas's
  // rectangle when null), whatever the element's pivot.
  static engine::Vector2 UIPointConvert(engine::Transform* ctransform, engine::RectTransform* ParentRect = nullptr);

  // Alpha at once, the other channels kept.
  static void SetAlpha(engine::Graphic* g, float alpha);

  bool m_Init = false;

 private:
  void FadeImages(const std::vector<engine::Ref<engine::Image>>& images, bool isNowSet, float alpha, const char* what);
};
