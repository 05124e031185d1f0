#pragma once
// Shows and hides the pop-ups of a chapter: scene pop-ups, stacked, opened behind a short
// dark fade with the chapter zoomed toward the tapped point; and the one bag pop-up, made on
// demand from the chapter's templates and kept for reuse.
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "foundation/singleton.h"

class PopBase;

class PopMgr : public Singleton<PopMgr> {
 public:
  void OnSingletonInit() override;

  void OpenPop(PopBase* popBase, std::string popName = "");
  void OpenPopNoAnim(PopBase* popBase, std::string popName = "");
  // Closes the pop-up opened last; with none, hides the masks and warns.
  void ClosePop(bool isnow);
  void ClosePop(PopBase* popBase, bool isnow);
  // The player closes it (its close mark, the bag pop-up's close): the notice said on it before
  // goes with it, as a room's does (UIRoot::HideRoomTopShownSince).
  void PutAwayNoticeOf(PopBase* popBase);
  // The pop-up opened last that is still there.
  PopBase* FrontPop() const;
  void CloseAllPop();
  void ClearAll();
  void OpenBagPop(const std::string& BagPopName);
  void CloseBagPop();
  void DestroyBagPop(const std::string& Name);
  void HidePopMask();
  bool ISInMainBg() const { return m_OpenedPops.empty(); }
  void Homing();
  void InitScaleAction(engine::RectTransform* panelParent);

  void ShowPops(PopBase* pop, bool MaskEnable, engine::Vector2 Size);
  void ShowPopsNoAnim(PopBase* pop, bool MaskEnable, engine::Vector2 Size);
  void ShowBagPops(engine::Vector2 Size);
  void ScaleMoveAction(engine::RectTransform* panelParent);
  // The zoom's offset toward a pointer at `pointer` on a screen of `screen` pixels.
  static engine::Vector2 ZoomOffset(engine::Vector2 screen, engine::Vector2 pointer, float amplify = 1.5f);

  // Views on the interface root.
  engine::RectTransform* BagPopParent() const;
  engine::RectTransform* BagPopScaleTrans() const;
  engine::GameObject* BagPopClose() const;
  engine::RectTransform* m_PopParent() const;
  engine::RectTransform* m_PopScaleTrans() const;
  engine::GameObject* m_CloseBtn() const;
  // The open chapter's root object under the chapter holder: what zooms.
  engine::RectTransform* m_PanelParent() const;

  std::map<std::string, engine::Ref<PopBase>> m_BagPopDic;
  std::map<std::string, engine::Ref<PopBase>> m_PopDic;
  std::vector<engine::Ref<PopBase>> m_OpenedPops;
  engine::Ref<PopBase> OpenedBagPop;
  engine::Tween m_PopScaleTweener;
  engine::Tween m_BagPopScaleTweener;
  float PainleAmplifyScale = 1.5f;
  float m_PanelMoveTimes = 0.7f;

 private:
  friend SingletonCreator;
  PopMgr() = default;
  void Register(PopBase* popBase, std::string popName, bool animated);
  // The zoom back and what follows it, for the last scene pop-up closing.
  void CloseLast(PopBase* popBase);
  void ZoomBack(bool restorePostEffect);
  void SwitchCurrentPanelTouch(bool value);
  void BuildTweens();
};
