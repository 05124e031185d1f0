#pragma once
// Chapter 2's close-ups and operations.
#include <string>
#include <vector>

#include "scenes/operation_base.h"
#include "ui/pop_base.h"

class PopVentilatingDuct : public PopBase {
 public:
  // The base close, then the end check.
  void Close() override;
  // Once every key of m_EndPreOps is done, m_EndOp's pipeline runs.
  void CheckEndOp();

  std::vector<std::string> m_EndPreOps;
  engine::Ref<OperationBase> m_EndOp;
};
