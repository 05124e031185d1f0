#pragma once
// Locks built as small machines, every input a tap: rings with gaps that iron bars must pass
// (LockRoundBox), two turntables with an exchange point (LockRotateBox), a censer of sliders
// and rings (LockCenser) and a box of colour buttons whose mixtures must match (LockColorBox).
// Nothing below the done key is saved: a chapter load starts each from its start state.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "puzzles/lock_base.h"

// A ring's gap slots in the ring's own frame.
struct Key {
  std::vector<int> Pos;
};

// A ring's slots: true at each gap.
struct CirInfo {
  std::vector<bool> Pass;
  // Eight slots with gaps at 0, 3 and 5 (replaced at every CloseInit).
  CirInfo() : Pass{true, false, false, true, false, true, false, false} {}
  explicit CirInfo(int slots) : Pass(static_cast<size_t>(slots > 0 ? slots : 0), false) {}
};

// Three rings (the triggers) turned a step per tap, and bars pushed in through their gaps;
// solved once every bar has passed every ring. A push that stops short, and a ring tap while
// a bar holds the rings, show their tips when set.
class LockRoundBox : public LockBase {
 public:
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;
  void Btn_IronBar(int index);
  void ReStart();
  void Btn_ReStart();

  std::vector<engine::Ref<engine::Image>> m_IronBarsTrigger;
  std::vector<engine::Ref<engine::RectTransform>> m_IronBars;
  std::vector<int> m_IronBarsPoint;
  std::vector<float> m_MoveDis;
  std::vector<int> DeepIndex;
  std::vector<engine::Ref<engine::RectTransform>> m_Trans;
  int m_MaxKey = 0;
  std::vector<Key> m_Key;
  int m_Divide = 8;
  std::vector<int> m_MyKey;
  // Degrees of one step: exactly -360 / m_MaxKey, so a ring comes full circle.
  float m_Power = 0;
  std::vector<CirInfo> CirInfos;
  // Text ids shown when a push stops short of the last ring, and when a ring is tapped while a
  // bar is in (which holds the rings); "" shows none.
  std::string m_FailTip;
  std::string m_BlockedTip;

 protected:
  void CheckArrays() override;

 private:
  // Whether ring `ring` shows a gap at its own slot `slot`.
  bool Gap(size_t ring, int slot);
  void TurnRing(size_t ring, float degrees);
  void MoveBar(size_t bar);
};

// Two turntables (triggers 0 and 1) of h tokens each, turned a slot per tap, and an exchange
// button swapping the tokens at their meeting slots (global slots 0 and h).
class LockRotateBox : public LockBase {
 public:
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;
  void Btn_ExchangeTrigger();
  void CheckVictory();
  void ResetTest();
  void Btn_ReStart();
  // The turntable and exchange buttons usable again 0.2 s after a move.
  void UnTouch();

  engine::Ref<engine::Image> m_ExchangeTrigger;
  int m_CirNum = 0;
  std::vector<int> m_Key;
  std::vector<int> m_MyKey;
  std::vector<engine::Ref<engine::RectTransform>> m_KeyTrans;
  std::vector<int> m_ChangePoint;
  std::vector<engine::Ref<engine::RectTransform>> m_PathTrans;
  std::vector<engine::Vector3> m_Path;
  std::vector<engine::Ref<engine::RectTransform>> m_TurnPlateTrans;
  float m_Angle = 0;
  std::vector<std::shared_ptr<engine::Sprite>> m_Sprites;

 protected:
  void CheckArrays() override;

 private:
  bool Usable() const;
  void SetButtons(bool interactable, int plate);
  engine::Vector3 Marker(int index) const;
};

// Sliders in four directions and rings, each advanced a step per tap and wrapping; solved by
// the slider tap after which every part stands at its target.
class LockCenser : public LockBase {
 public:
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;
  void Btn_CirTriggerClick(int index);

  std::vector<engine::Ref<engine::RectTransform>> m_HorMoveTrans;
  std::vector<engine::Ref<engine::RectTransform>> m_VerMoveTrans;
  std::vector<engine::Ref<engine::RectTransform>> m_ObliqueMoveTrans0;
  std::vector<engine::Ref<engine::RectTransform>> m_ObliqueMoveTrans1;
  std::vector<engine::Ref<engine::RectTransform>> m_CirMoveTrans;
  int m_LineMaxKey = 0;
  int m_CirMaxKey = 0;
  std::vector<int> m_Key;
  std::vector<engine::Vector2> m_Distances;
  std::vector<engine::Vector2> m_HorRegionPos;
  std::vector<engine::Vector2> m_VerRegionPos;
  std::vector<engine::Vector2> m_ObliqueRegionPos0;
  std::vector<engine::Vector2> m_ObliqueRegionPos1;
  std::vector<engine::Vector2> m_CirRegionPos;
  std::vector<int> m_MyKey;

 protected:
  void CheckArrays() override;

 private:
  // Trigger `index`'s slider group (0 to 3) and place in it; false for a ring.
  bool Slider(int index, int& group, int& place) const;
  size_t SliderCount() const;
};

// Palette indices whose mixture is a column's target.
struct NeedColor {
  int a = 0;
  int b = 0;
};

// Two rows of colour buttons (the triggers); each column's two colours mix into its window.
// Inert until m_Pre is done.
class LockColorBox : public LockBase {
 public:
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;

  std::vector<engine::Color> m_SelectColors;
  std::vector<NeedColor> m_Key;
  std::vector<engine::Color> m_MixColors;
  int m_Col = 0;
  std::vector<engine::Ref<engine::Image>> m_MixImgs;
  std::string m_Pre;
  std::string m_ChatID;
  std::vector<int> m_ColorIndex;

  // The window's colour for two button colours: one of them when they match, else the
  // even mixture. Targets are computed by the same rule, so equal inputs compare exactly.
  static engine::Color Mix(engine::Color x, engine::Color y);

 protected:
  void CheckArrays() override;

 private:
  bool PaletteColor(int index, engine::Color& out) const;
};
