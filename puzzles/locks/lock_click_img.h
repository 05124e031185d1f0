#pragma once
// Pick-in-order locks: triggers tapped in the right order or into the right set. The picture
// lock marks each pick (and its place in the order) and answers a wrong sequence with a red
// flash; its code may be drawn by a revealer
// (SoftBoxAnim), which holds the same code array.
#include <string>
#include <vector>

#include "engine/templates/references.h"
#include "puzzles/lock_base.h"
#include "puzzles/locks/lock_kit.h"

// Pictures picked in the order of m_Key, one pick per trigger.
class LockClickImg : public LockBase {
 public:
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;
  // Clears the picks (touch blocked 0.2 s); during a wrong-answer flash the buttons stay off
  // until the flash's own reset.
  virtual void ReStart();
  void Btn_ReStart();

  // The live code (never null once set up); a revealer may hold and refill the same array.
  SharedCode m_Key = std::make_shared<std::vector<int>>();
  std::vector<int> m_Mykey;
  int m_CurrentIndex = 0;
  std::vector<engine::Ref<engine::Image>> m_TriggerImgs;
  // Optional: one text per trigger showing the place of its pick in the order ("1", "2" ...)
  // while it is picked, so a player sees the order entered.
  std::vector<engine::Ref<engine::Text>> m_OrderMarks;
  // The text id shown when a full sequence is wrong; "" shows none.
  std::string m_FailTip;

  const std::vector<int>& Code() const;

 protected:
  void CheckArrays() override;
  // Writes each picked trigger's place into m_OrderMarks, and empties the others.
  void ShowOrder();
};

// Trigger numbers typed in sequence; a wrong sequence blinks the triggers twice and clears.
class LockClickBase : public LockBase {
 public:
  void Btn_TriggerClick(int index) override;

  std::string m_Key;
  std::string m_MyKey;
};

// A set of triggers selected in any order.
class LockSelectBase : public LockBase {
 public:
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;

  std::vector<int> m_Key;
  std::vector<int> m_MyKey;
};

struct KeyInfo {
  int X = 0;
  int Y = 0;
};
QUORVAN_RECORD(KeyInfo, FIELD(X), FIELD(Y));

// Grid cells toggled on and off; solved when exactly the key cells are on.
class LockUnorderClick : public LockBase {
 public:
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;

  int m_Col = 0;
  int m_Row = 0;
  // Row by row, 1 = on.
  std::vector<int> m_KeyMap;
  int m_ClickTimes = 0;
  std::vector<KeyInfo> m_Key;

 protected:
  void CheckArrays() override;
};

// Numbered tiles swapped two at a time until they form one of the accepted arrangements.
class LockSwapBase : public LockBase {
 public:
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;
  void LockOpen() override;

  std::vector<engine::Ref<engine::Text>> m_Texts;
  int m_NowSelect = -1;
  std::vector<std::string> m_Keys;
  std::vector<int> m_MyKey;

 protected:
  void CheckArrays() override;
};

// A table of rows with one lit cell each: pick a row's lit cell, then tap the cell of that
// row it moves to.
class LockTable : public LockBase {
 public:
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;

  std::vector<int> m_Key;
  int m_KeyNum = 0;
  std::vector<int> m_CurrentKey;
  int m_LastPos = -1;
  int m_CurrentSelect = -1;

 protected:
  void CheckArrays() override;

 private:
  void Pick(int row, int index);
};
