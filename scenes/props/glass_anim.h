#pragma once
// The glass: done by its own pipeline or by another key; its material's "_Deep" shows it.
#include <memory>
#include <string>

#include "engine/media/material.h"
#include "scenes/operation_base.h"

class GlassAnim : public OperationBase {
 public:
  using OperationBase::Init;
  // Another key done makes the glass done too, then the operation's restore.
  void Init() override;
  void CompleteTween(std::function<void()> callBack) override;
  void Complete() override;
  // Called by the template's animation: the sound, then the pipeline 1 s later.
  void startAnim();

  std::string m_PreOp;
  std::shared_ptr<engine::Material> m_Material;
  std::string m_SoundName;

 private:
  void SetDeep();
};
