#pragma once
// Keypad locks: a code of four entries typed on keys and checked at the fourth entry or when
// a confirm key is pressed. Some answer a wrong code (the slots recoloured and cleared after a
// wait); the bookshop computer's letters are drawn onto its keys at each load.
#include <string>
#include <vector>

#include "puzzles/lock_base.h"

class OperationBase;

// What the two phones' pads hold alike: the code and what was typed, its digits' texts, the
// operation it waits for and the chat it answers with meanwhile, and what its solve completes.
struct PhonePad {
  std::vector<int> m_Key;
  std::vector<engine::Ref<engine::Text>> m_Texts;
  std::vector<int> m_MyKey;
  int CurrentIndex = 0;
  bool IsChangeColor = false;
  engine::Color m_ChangeColor = engine::Color(0, 0, 0, 1);
  std::string m_NeedOp;
  std::string m_ChatID;
  std::vector<engine::Ref<OperationBase>> m_OpenOps;
  std::vector<std::string> m_DeleteItemPreOp;
  std::string m_LimitDeleteItem;
  std::string m_BtnSound;
};

// The pad's fields, for the registration (FIELD) of a phone.
#define QUORVAN_PHONE_PAD_FIELDS                                                                                 \
  FIELD(m_Key), FIELD(m_Texts), FIELD(m_MyKey), FIELD(CurrentIndex), FIELD(IsChangeColor), FIELD(m_ChangeColor), \
      FIELD(m_NeedOp), FIELD(m_ChatID), FIELD(m_OpenOps), FIELD(m_DeleteItemPreOp), FIELD(m_LimitDeleteItem),    \
      FIELD(m_BtnSound)

// The number pad: digits on the first keys (index = value), backspace on the last; the code
// is compared once the fourth digit is typed.
class LockPhone : public LockBase, public PhonePad {
 public:
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;
  void PasswordBackSpace();
  // Deletes the limited item when its keys are done, completes m_OpenOps, then the base
  // sequence.
  void LockOpen() override;

  float m_WaitTime = 1;

 protected:
  void CheckArrays() override;
  // m_NeedOp is set and not done yet.
  bool Waiting() const;
};

// The art room's hidden door: its digits answer with the chat while a key of m_PreOp is
// missing.
class LockArtRoomHiddenDoor : public LockPhone {
 public:
  void Btn_TriggerClick(int index) override;

  std::vector<std::string> m_PreOp;
};

// A second phone: digits, then confirm (second last), then backspace (last).
class LockPhone2 : public LockBase, public PhonePad {
 public:
  void Open() override;
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;
  void PasswordBackSpace();
  void Btn_Confirm();
  void LockOpen() override;

  engine::Color m_OriginColor = engine::Color(0, 0, 0, 1);
  std::vector<engine::Ref<engine::Text>> m_BtnText = std::vector<engine::Ref<engine::Text>>(2);

 protected:
  void CheckArrays() override;
  bool Waiting() const;
};

// A computer's pad: digits, confirm, backspace, each key sounding "sound_153"; a wrong code
// just clears.
class LockComputer : public LockBase {
 public:
  void Open() override;
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;
  void PasswordBackSpace();
  void Btn_Confirm();

  std::vector<int> m_Key;
  std::vector<engine::Ref<engine::Text>> m_Texts;
  std::vector<int> m_MyKey;
  int CurrentIndex = 0;
  std::vector<engine::Ref<engine::Text>> m_BtnText = std::vector<engine::Ref<engine::Text>>(2);

 protected:
  void CheckArrays() override;
  // What a slot shows for a typed digit.
  virtual std::string Shown(int digit) const { return std::to_string(digit); }
  void ButtonTexts();
};

// A document's password box: the digits show as dots; closing hides the box first.
class LockDocument : public LockComputer {
 public:
  void Close() override;

  engine::Ref<engine::GameObject> m_PasswordBox;

 protected:
  std::string Shown(int digit) const override;
};

// Symbols typed without a display, confirm last.
class LockTextWithConfirm : public LockBase {
 public:
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;
  void PasswordBackSpace();
  void Btn_Confirm();

  std::vector<int> m_Key;
  std::vector<int> m_MyKey;
  int CurrentIndex = 0;
  engine::Ref<engine::Text> m_BtnText;

 protected:
  void CheckArrays() override;
};

// The bookshop computer: each load draws a different letter of m_SelectWord onto every key;
// the code (letters) stays, only the keys' places change.
class LockBookStoreComputer : public LockBase {
 public:
  void CloseInit() override;
  // The key's letter (its character code).
  void Btn_TriggerClick(int index) override;

  std::vector<int> m_SelectWord;
  std::vector<int> m_Key;
  std::vector<engine::Ref<engine::Text>> m_Texts;
  std::vector<engine::Ref<engine::Text>> m_ButtonTexts;
  std::vector<int> m_MyKey;
  int CurrentIndex = 0;
  float m_WaitTime = 1;
  bool IsChangeColor = false;
  engine::Color m_ChangeColor = engine::Color(0, 0, 0, 1);
  std::string m_Pre1;
  std::string m_Pre2;
  std::string m_Pre3;
  std::string m_Chat1;
  std::string m_Chat2;
  std::string m_Chat3;
  std::string m_Chat4;
  std::string m_BtnSound;

  // The letter drawn onto each key at this load; -1 for a key left without one.
  const std::vector<int>& KeyLetters() const { return letters_; }

 protected:
  void CheckArrays() override;

 private:
  // The gates before a letter is taken: true when one answered with its chat.
  bool Gated();
  std::vector<int> letters_;
};
