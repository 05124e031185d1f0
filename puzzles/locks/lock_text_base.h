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

class LockTextBase : public LockWheelBase {
 public:
  void CloseInit() override;
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;
  void MoveAnim(int index);
  void ReTouch(int index);

  std::vector<engine::Ref<engine::Text>> m_Texts;
  engine::Vector2 m_MoveDir;
  std::vector<engine::Ref<engine::Text>> m_Texts2;
  int m_MaxKey = 10;
  std::string m_TriggerSound;
  std::vector<engine::Vector2> m_Trans;

 protected:
  void CheckArrays() override;
  std::vector<engine::RectTransform*> TextRects() const;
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
class LockAlphabet2 : public LockWheelBase {
 public:
  void CloseInit() override;
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;

  std::vector<engine::Ref<engine::Text>> m_Texts;
  engine::Vector2 m_MoveDir;
  std::vector<engine::Ref<engine::Text>> m_Texts2;
  std::vector<int> m_SelectKey;
  std::vector<engine::Vector2> m_Trans;

 protected:
  void CheckArrays() override;
  std::string Letter(int position) const;
};

struct MixPasswordSelectKey {
  std::vector<int> m_Index;
};

// One list of character codes per wheel.
class LockMixPassword : public LockWheelBase {
 public:
  void CloseInit() override;
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;

  std::vector<engine::Ref<engine::Text>> m_Texts;
  engine::Vector2 m_MoveDir;
  std::vector<engine::Ref<engine::Text>> m_Texts2;
  std::vector<MixPasswordSelectKey> m_SelectKey;
  std::vector<engine::Vector2> m_Trans;

 protected:
  void CheckArrays() override;
  std::string Symbol(int wheel, int position) const;
  int ListSize(int wheel) const;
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
