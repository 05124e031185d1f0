#include "scenes/mission_base.h"

#include "foundation/log.h"
#include "scenes/mission_manager.h"
#include "ui/panel_base.h"

PanelBase* MissionBase::GetPanelByName(const std::string& name) const { return MissionManagerEx::Instance()->GetPanel(name); }

void MissionBase::OpenPanelByNameNoAnim(const std::string& name) {
  PanelBase* panel = MissionManagerEx::Instance()->GetPanelBase(name);
  if (!panel) {
    Log::e("MissionBase: no panel " + name);
    return;
  }
  m_CurrentPanel = panel;
  PanelMgr::Instance()->OpenPanelNoAnim(panel);
}

QUORVAN_COMPONENT(MissionBase, engine::Behaviour, FIELD(m_CurrentPanel));
