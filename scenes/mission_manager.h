#pragma once
// The chapter manager, and the registry of the open chapter's scene panels.
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/transform.h"

class MissionBase;
class PanelBase;

class MissionManager : public engine::Behaviour {
 public:
  // Added to the game manager's object on first use.
  static MissionManager* Instance();
  void Init();

  // Starts (continues, or in review mode replays) chapter `missionID` behind a black cover
  // of `ShowBlackTime` seconds. For now it sets the review switch and opens the chapter's
  // archives; loading and opening the chapter itself comes with the chapter flow.
  void StartMission(int missionID, bool isReView, float ShowBlackTime);

  // DataMgr's current chapter, 0 when that is 0 or below.
  static int GetNowChapter();
  // "chapter" + the current chapter + "_" + kind: the bundle of that kind of the chapter.
  static std::string LoadNowChapterAsset(const std::string& m_AssetName);

  // The open chapter root, or null.
  engine::Ref<MissionBase> m_MissionNow;
  engine::Ref<engine::RectTransform> m_MissionParent;

  static void ResetForTests() { s_instance = nullptr; }

 private:
  static inline engine::Ref<MissionManager> s_instance;
};

// The open chapter's scene panels by object name, in registration order (the chapter
// template's depth-first order).
class MissionManagerEx {
 public:
  static MissionManagerEx* Instance();

  void ClearAll() { m_PanelDic.clear(); }
  // A later panel of the same name replaces the earlier one in its place.
  void AddPanelDic(PanelBase* panelBase);
  // The first registered panel whose name contains the text, or null.
  PanelBase* GetPanelBase(const std::string& matchingStr) const;
  PanelBase* GetFirstPanel() const;
  // The panel registered under exactly that name, or null.
  PanelBase* GetPanel(const std::string& name) const;
  PanelBase* MainPanel() const { return GetPanel("MainPanel"); }

  std::vector<std::pair<std::string, engine::Ref<PanelBase>>> m_PanelDic;
};
