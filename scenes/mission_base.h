#pragma once
// The root of an open chapter.
#include <string>

#include "engine/engine.h"

class PanelBase;

class MissionBase : public engine::Behaviour {
 public:
  // The panel registered under exactly that name, or null.
  PanelBase* GetPanelByName(const std::string& name) const;
  // Opens the first panel whose name contains the text, without the fade.
  void OpenPanelByNameNoAnim(const std::string& name);

  // The panel the player is in.
  engine::Ref<PanelBase> m_CurrentPanel;
};
