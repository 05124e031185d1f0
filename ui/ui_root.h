#pragma once
// The single interface root: the window layers, the chapter holder, the pop-up parents and
// masks, the two full-screen fades, the two touch blockers, the floating, top and middle
// texts, the map-name banner and map image, and the tutorial mask, click limiter and
// skippable-animation player it owns. Every field but the last four is set by the template.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/media/animator.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "foundation/singleton.h"
#include "gamedata/language_manager.h"
#include "ui/guide.h"
#include "ui/skip_anim_mgr.h"

// On each of the root's layers that swallow taps (the two fades, the two touch blockers): hands
// what it takes to the root, which may hold it for what lies beneath (UIRoot::HoldTap).
class TapHold : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerClickHandler {
 public:
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;
};

class UIRoot : public engine::Behaviour {
 public:
  // 640 / 1136: the design screen's width over height.
  static constexpr float kDesignAspect = 0.5633803f;

  static UIRoot* Instance() { return s_instance.Get(); }
  // Once, at start-up, before the window manager starts.
  void Init();

  // ---- texts ----
  // A literal text in the floating box, which takes the text's size plus 50 each way; with
  // `restart` the rise-and-fade plays again from its beginning.
  void ShowFloatingText(const std::string& text, bool restart);
  // The same with the language text of a fixed id.
  void ShowFloatingText(TextID textId, bool restart);
  // The language text of the id in the top text, for 3 s after the latest call.
  void ShowTop(const std::string& ID);
  void ShowTopID(const std::string& ID, bool restart);
  // The top text put away at once, its hide stopped: a screen opened over the room (a window,
  // the phone) leaves none of the room's notices standing over it.
  void HideTop();
  // The same when another room comes in, unless the notice is the game's own about the player's
  // progress (a save that cannot be written), which is said once and keeps its 3 s.
  void HideRoomTop();
  // Counts the top texts shown; a close-up notes the count when it opens, and a notice said on
  // it in an earlier frame goes when the player closes it (HideRoomTopShownSince): its line was
  // about the close-up.
  unsigned TopShown() const { return topShown_; }
  void HideRoomTopShownSince(unsigned shown);
  void ShowMidText(const std::string& textId);
  void CloseMidText();
  void InterstitialAdCloseCall();

  // ---- fades ----
  // Blocks interface taps and fades the black layer in; t <= 0 is black at once, and then
  // `FinishCallBack` runs at once, else 0.01 s after the fade.
  void ShowBlack(float t, std::function<void()> FinishCallBack = nullptr);
  // Fades the black layer out; at the end `FinishCallBack` runs, then interface taps pass.
  void HideBlack(float t, std::function<void()> FinishCallBack = nullptr);
  void ShowBlackText(const std::string& txt, std::function<void()> FinishCallBack = nullptr);
  void ShowMissionTransion(float t, std::function<void()> FinishCallBack = nullptr);
  void HideMissionTransion(float t, std::function<void()> FinishCallBack = nullptr);

  // ---- pop-up close controls ----
  void Btn_ClosePop();
  void Btn_CloseBagPop();
  // The close marks of the open close-up and bag pop-up out of sight (false) or back: a
  // dialogue over them is what is tapped next, and its skip would read as a second close.
  void ShowCloseMarks(bool shown);

  // ---- map name and map image ----
  void ShowMapName(const std::string& name);
  void StopMapName();
  float GetMapAnimTime() const;
  // Makes the chapter's map image from the template `Name` of the chapter's "prefabs" bundle,
  // under the top window layer, hidden; the previous map image is destroyed.
  void InitMapImgAnimator(const std::string& Name);
  void ShowMapImg(const std::string& AnimName, std::function<void()> act);
  // The map image turns away and hides from 0.33 s on; `act` runs at 0.34 s, once however
  // often the image is tapped meanwhile.
  void HiddenMapImg(std::function<void()> act);

  // ---- click limiter ----
  void StartLimit(engine::Vector2 _target, float _width, float _height, const std::string& _tipchat,
                  std::function<void()> act);
  void CloseLimit();

  // ---- touch blockers ----
  // A blocker is up while any owner holds it, and an owner's release gives back only its
  // own hold. Each lock holds its own; the rest of the game (panels, pop-ups, guides, the
  // phone, the dialogs, the fades) shares one hold, which its parts take and give back
  // between them as their flows say. The hold of an owner that is gone lapses.
  enum class TouchLayer { Scene, UI };
  // `canTouch` false holds the blocker for `owner` (null: the shared hold), true gives it back.
  static void SetTouch(TouchLayer layer, bool canTouch, engine::Object* owner = nullptr);
  bool TouchHeld(TouchLayer layer, const engine::Object* owner = nullptr) const;

  // ---- taps a layer swallowed ----
  // A tap that lands on a fade while it clears, or on a touch blocker shortly before it goes,
  // was made on what the player already sees beneath. It is held, and once nothing covers its
  // point it is handed on as a tap there, provided the same object still takes it; it is let
  // go otherwise, and when the layer stays too long. Taps on a fade that darkens are for the
  // screen that goes, and are not held, except while the chapter fade darkens to close a
  // close-up (BackToViewFade): the player taps what the view comes back to, which is held and
  // handed to whatever shows at its point once the fade has gone.
  void HoldTap(engine::GameObject* layer, engine::Vector2 point);
  // Says that the chapter fade just begun darkens to close something, back to the view beneath.
  void BackToViewFade() { missionFadeClosing_ = true; }
  // Whether `go` is one of the layers that swallow taps.
  bool SwallowsTaps(const engine::GameObject* go) const;

  engine::Ref<engine::Canvas> m_Canvas;
  engine::Ref<engine::Image> m_FloatingBg;
  engine::Ref<engine::Image> m_TopMaskBg;
  engine::Ref<engine::Text> m_FloatingText;
  engine::Ref<engine::Text> m_TopText;
  engine::Ref<engine::Image> m_MidTextClose;
  engine::Ref<engine::Image> m_MidTextBg;
  engine::Ref<engine::Text> m_MidText;
  engine::Ref<engine::Text> m_MapNameText;
  engine::Ref<engine::Animator> m_MapNameAnimator;
  engine::Ref<engine::Animator> m_MapImgAnimator;
  engine::Ref<engine::RectTransform> m_MissionPanel;
  std::vector<engine::Ref<engine::RectTransform>> m_WindowPanels;
  engine::Ref<engine::GraphicRaycaster> m_GraphicRaycast;
  engine::Ref<Guide> m_Guide;
  engine::Ref<Limit> m_Limit;
  engine::Ref<engine::Transform> Camera1;
  engine::Ref<engine::Transform> Camera2;
  engine::Ref<SkipAnimMgr> m_SkipAnimMgr;
  engine::Ref<engine::Image> m_PopMask;
  engine::Ref<engine::RectTransform> m_PopParent;
  engine::Ref<engine::RectTransform> m_PopScaleTrans;
  engine::Ref<engine::GameObject> m_Back;
  engine::Ref<engine::Image> m_BagPopMask;
  engine::Ref<engine::RectTransform> m_BagPopParent;
  engine::Ref<engine::RectTransform> m_BagPopScaleTrans;
  engine::Ref<engine::GameObject> m_BagPopClose;
  engine::Ref<engine::Image> m_Transition;
  engine::Ref<engine::Text> m_TransitionText;
  engine::Ref<engine::Image> _MissionTransion;
  engine::Ref<engine::GameObject> m_GameTouchGo;
  engine::Ref<engine::GameObject> m_UITouchGo;

  engine::Ref<engine::RectTransform> m_FloatingTrans;
  engine::Sequence m_FloatingTweener;
  float m_ScreenAspect = 1.0f;
  engine::Vector2 m_FullScreenSize;

  void LateUpdate() override;

 private:
  bool topOfGame_ = false;
  unsigned topShown_ = 0;
  int64_t topShownFrame_ = -1;
  struct TouchHold {
    const engine::Object* owner = nullptr;  // null: the shared hold
    engine::Ref<engine::Object> life;
  };
  std::vector<TouchHold>& Holds(TouchLayer layer) { return layer == TouchLayer::Scene ? sceneHolds_ : uiHolds_; }
  // Drops lapsed holds and shows the blocker exactly while a hold is left.
  void RefreshTouch(TouchLayer layer);
  void SetFloatingText(const std::string& text, bool restart);
  std::vector<TouchHold> sceneHolds_;
  std::vector<TouchHold> uiHolds_;
  struct HeldTap {
    engine::Vector2 point;
    double time = 0;
    double patience = 0;    // seconds the layer may take to go
    double pressTime = 0;   // when the finger went down for it (the event system's clock)
    bool aimLater = false;  // held on a fade that closes: aimed at what shows once it has gone
    engine::Ref<engine::GameObject> layer;
    engine::Ref<engine::GameObject> aimed;
  };
  // What a tap at `point` reaches past the layers that swallow taps (`pastLayers`), or with them.
  engine::GameObject* ReachedAt(engine::Vector2 point, bool pastLayers) const;
  void HandOnHeldTap();
  void DropHeldTapOf(const engine::Object* layer);
  std::optional<HeldTap> heldTap_;
  bool blackClearing_ = false;
  bool missionFadeClearing_ = false;
  bool missionFadeClosing_ = false;
  bool m_MapImgHiding = false;
  static inline StaticRef<UIRoot> s_instance;
};
