#pragma once
// A bag pop-up that initialises further pop-ups and gameplay objects with itself, and takes
// its bag item away when it closes once given keys are done.
#include <string>
#include <vector>

#include "ui/pop_base.h"

class PhoneBagPop : public BagPopBase {
 public:
  using BagPopBase::Init;
  void Init(const std::vector<std::string>& paramter) override;
  // An empty key list counts as done.
  void Close() override;

  std::vector<std::string> m_DeleteNeedOp;
  std::vector<engine::Ref<GameBase>> m_InitOp;
  std::vector<engine::Ref<PopBase>> m_InitPop;
};
