#pragma once
// Wheel locks: a row of wheels, each tap advancing one wheel by a position and showing its new
// symbol (a digit, a letter, a character of a list, a picture, a slid strip or slider).
// Solved when every wheel shows its answer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "puzzles/lock_base.h"

class OperationBase;

// The common part of the wheel kinds: positions, the answer test and the roll of a symbol.
class LockWheelBase : public LockBase {
 protected:
  // Position + 1 modulo `modulus` of wheel `index`; false (logged) when it cannot be read.
  bool StepWheel(int index, int modulus);
  bool AllRight() const;
  // Rolls `front` by `dir` over 0.15 s with its button off, then at 0.16 s shows the new
  // symbol through `show`, the next one through `showNext`, and jumps back to `rest`.
  void Roll(int index, engine::RectTransform* front, engine::Vector2 rest, engine::Vector2 dir,
            std::function<void()> show);
  // Roll of a wheel whose front graphic rests at rests[index].
  void RollText(int index, engine::Graphic* front, const std::vector<engine::Vector2>& rests, engine::Vector2 dir,
                std::function<void()> show);
  // A modulus of at least 1, and the answer and the symbols (`what`) as long as the triggers.
  void CheckWheels(int modulus, size_t symbols, const char* what);
  void SetTriggerButtons(bool value);
  void SetTriggerButton(int index, bool value);
  // Rests recorded once, so a second initialisation mid-roll does not take a moved place.
  void RecordRests(const std::vector<engine::RectTransform*>& items, std::vector<engine::Vector2>& rests);

 public:
  std::vector<int> m_Key;
  std::vector<int> m_MyKey;

 private:
  bool restsRecorded_ = false;
};

// The wheels that show a symbol on a text each: a tap steps the wheel and shows its symbol,
// or, with a roll direction, rolls the text away and shows it again with the next symbol on
// the copy behind (m_Texts2). The kinds differ in their symbols, sound and solve wait.
class LockRollingWheelBase : public LockWheelBase {
 public:
  void CloseInit() override;
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;

  std::vector<engine::Ref<engine::Text>> m_Texts;
  engine::Vector2 m_MoveDir;
  std::vector<engine::Ref<engine::Text>> m_Texts2;
  std::vector<engine::Vector2> m_Trans;

 protected:
  // What a kind answers; the defaults only make the base a component of its own.
  virtual int WheelSize(int /*wheel*/) const { return 0; }
  virtual std::string Symbol(int /*wheel*/, int /*position*/) const { return {}; }
  virtual std::string TriggerSound() const { return "button"; }
  virtual float SolveDelay() const { return 0.6f; }
  virtual Blocker SolveBlocker() const { return Blocker::Scene; }
  // Rolls wheel `index`, then shows its symbol and the next one.
  void RollWheel(int index);
  void ShowRolled(int index);
};

class LockTextBase : public LockRollingWheelBase {
 public:
  void MoveAnim(int index) { RollWheel(index); }
  void ReTouch(int index) { ShowRolled(index); }

  int m_MaxKey = 10;
  std::string m_TriggerSound;

 protected:
  void CheckArrays() override;
  int WheelSize(int) const override { return m_MaxKey; }
  std::string Symbol(int, int position) const override { return std::to_string(position); }
  std::string TriggerSound() const override { return m_TriggerSound.empty() ? "button" : m_TriggerSound; }
  float SolveDelay() const override { return 0.8f; }
};

class M1_LockBox : public LockTextBase {
 public:
  void LockOpen() override;
  engine::Ref<engine::Transform> m_LockHook;
};

class LockTextKai : public LockWheelBase {
 public:
  void CloseInit() override;
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;
  void LockOpen() override;

  std::vector<engine::Ref<OperationBase>> m_CompleteOperation;
  std::vector<engine::Ref<engine::Text>> m_Texts;
  int m_MaxKey = 10;

 protected:
  void CheckArrays() override;
};

class LockAlphabet : public LockWheelBase {
 public:
  void CloseInit() override;
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;

  std::vector<engine::Ref<engine::Text>> m_Texts;
  int m_MaxKey = 26;
  engine::Ref<engine::Transform> test;

 protected:
  void CheckArrays() override;
};

// Letters from a list of offsets from "A".
class LockAlphabet2 : public LockRollingWheelBase {
 public:
  std::vector<int> m_SelectKey;

 protected:
  void CheckArrays() override;
  std::string Letter(int position) const;
  int WheelSize(int) const override { return static_cast<int>(m_SelectKey.size()); }
  std::string Symbol(int, int position) const override { return Letter(position); }
};

struct MixPasswordSelectKey {
  std::vector<int> m_Index;
};

// One list of character codes per wheel.
class LockMixPassword : public LockRollingWheelBase {
 public:
  std::vector<MixPasswordSelectKey> m_SelectKey;

 protected:
  void CheckArrays() override;
  std::string Symbol(int wheel, int position) const override;
  int ListSize(int wheel) const;
  int WheelSize(int wheel) const override { return ListSize(wheel); }
  Blocker SolveBlocker() const override { return Blocker::UI; }
};

// Pictures by position.
class LockDrawer : public LockWheelBase {
 public:
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;

  std::vector<std::shared_ptr<engine::Sprite>> PasswordImgs;
  std::vector<engine::Ref<engine::Image>> m_TriggerImgs;
  int m_MaxKey = 0;
  engine::Vector2 m_MoveDir;
  std::vector<engine::Ref<engine::Image>> m_TriggerImgs2;
  std::vector<engine::Vector2> m_Trans;

 protected:
  void CheckArrays() override;
  std::shared_ptr<engine::Sprite> Picture(int position) const;
};

// Pictures on the triggers themselves.
class LockSpriteBase : public LockWheelBase {
 public:
  void CloseInit() override;
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;

  std::vector<std::shared_ptr<engine::Sprite>> m_Sprites;

 protected:
  void CheckArrays() override;
};

// Vertical strips slid by one symbol's height per position.
class LockSliderText : public LockWheelBase {
 public:
  void CloseInit() override;
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;

  std::vector<engine::Ref<engine::RectTransform>> m_ContentTrans;
  int m_MaxKey = 10;
  float m_ItemSpace = 0;

 protected:
  void CheckArrays() override;
};

// Sliders moved by a distance per position.
class LockMoveBase : public LockWheelBase {
 public:
  void CloseInit() override;
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;

  std::vector<engine::Ref<engine::RectTransform>> m_MoveTrans;
  int m_MaxKey = 0;
  engine::Vector2 m_Distance;
  std::vector<engine::Vector2> m_RegionPos;

 protected:
  void CheckArrays() override;
  // Slider `index` moves to rest + position x m_Distance.
  void Slide(int index);
  std::vector<engine::RectTransform*> Sliders() const;
};

class LockAlphabetLight : public LockMoveBase {
 public:
  void Btn_TriggerClick(int index) override;
};
