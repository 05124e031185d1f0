#pragma once
// The storage dialogs' texts; nothing in the game shows them.
#include "foundation/singleton.h"

class CosTips : public Quorvan::Core::Singleton<CosTips> {
 public:
  CosTips() = default;
  void OnSingletonInit() override {}
};
