#pragma once
// A scene operation: a tapped scene object completed through one pipeline, known by its key.
#include <functional>
#include <string>

#include "ui/game_base.h"

class OperationBase : public GameBase {
 public:
  // The integer value of the operation's key (1: done).
  int m_Value() const;
  // The completion pipeline, then `callBack` when given. (Least form: the done flag.)
  virtual void CompleteTween(std::function<void()> callBack);
  void DoCompleteTween() { CompleteTween(nullptr); }

  std::string m_OperationName;
};
