#pragma once
// The base of every lock and mini-game: a bag pop-up with a done key.
#include <string>

#include "ui/pop_base.h"

class LockBase : public BagPopBase {
 public:
  using BagPopBase::Init;
  // The solved or the unsolved look, then the bag pop-up's initialisation.
  void Init(const std::vector<std::string>& itemName) override;
  // A lock with IgnoreChargeDelete keeps its bag item.
  void ChargeDelete() override;
  virtual void OpenInit() {}
  virtual void CloseInit() {}
  // Solved: the key is stored as done.
  virtual void LockOpen();
  virtual void Btn_TriggerClick() {}

  // Solved while the key is done: the chapter value read as a Boolean.
  bool m_Value() const;

  std::string m_OpreationName;
  bool IgnoreChargeDelete = false;
  // Solved in this chapter load; the chat components watch it.
  bool m_LockOpend = false;
};
