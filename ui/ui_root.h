#pragma once
// The single interface root.
#include "engine/engine.h"

class UIRoot : public engine::Behaviour {
 public:
  static UIRoot* Instance() { return s_instance.Get(); }
  void Init();

 private:
  static inline engine::Ref<UIRoot> s_instance;
};
