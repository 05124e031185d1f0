#pragma once
// A scene operation: a tapped scene object completed through one pipeline, known by its key.
#include <string>

#include "ui/game_base.h"

class OperationBase : public GameBase {
 public:
  // The integer value of the operation's key (1: done).
  int m_Value() const;

  std::string m_OperationName;
};
