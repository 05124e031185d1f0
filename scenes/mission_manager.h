#pragma once
// The chapter manager: starts, opens, closes and ends chapters and switches the scenes inside
// the open one; and the registry of the open chapter's scene panels and scenes.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/templates/template.h"
#include "engine/ui/transform.h"
#include "foundation/singleton.h"
#include "gamedata/mission_name.h"

class MissionBase;
class MissionSceneBase;
class PanelBase;

class MissionManager : public engine::Behaviour {
 public:
  // Added to the game manager's object on first use.
  static MissionManager* Instance();
  void Init();

  // Starts (or continues, or reviews) a chapter behind a black cover of `ShowBlackTime` s.
  void StartMission(int missionID, bool isReView, float ShowBlackTime);
  // Loads and opens the chapter; `BeforOpenCall` (may be null) runs after the wiring, before
  // the root opens. Ignored, with a log line, while another opening awaits its bundles.
  void OpenMission(MissionName Name, std::function<void()> BeforOpenCall);
  void CloseMissionNow(bool isclearphone);
  void ClearAll();
  // Ends the open chapter at once through its end sequence; nothing when none is open.
  virtual void CompleteChapter();

  void OpenMissionScene(MissionSceneBase* mSceneBase, std::function<void()> action);
  void OpenMissionSceneNoAnim(MissionSceneBase* mSceneBase, std::function<void()> action);
  MissionSceneBase* OpenMissionSceneByName(const std::string& strName, bool isAnim);
  void CloseMissionScene(MissionSceneBase* mSceneBase, std::function<void()> action);

  // The open root's chapter, Mission1 when none is open.
  MissionName GetNowMissionName() const;
  // DataMgr's current chapter, 0 when that is 0 or below.
  static int GetNowChapter();
  // "chapter" + the current chapter + "_" + kind: the bundle of that kind of the chapter.
  static std::string LoadNowChapterAsset(const std::string& m_AssetName);

  // Whether an opening awaits its bundles (and what wiring the chapter reads).
  bool IsOpening() const { return opening_; }
  // The cached root template of the chapter, loaded from its prefabs bundle on first use
  // (null, with an error line, when the bundle lacks it).
  std::shared_ptr<engine::Template> GetMissionPrefab(MissionName Name);

  engine::Ref<engine::RectTransform> m_MissionParent;
  // The open chapter root, or null.
  engine::Ref<MissionBase> m_MissionNow;
  std::map<MissionName, engine::Ref<MissionBase>> m_MissionDic;
  std::map<std::string, std::shared_ptr<engine::Template>> m_MissionPrefabDic;
  engine::Ref<MissionSceneBase> NowOpenScene;
  float delayTime = 0.7f;
  bool isInitBag = false;

 private:
  // Makes ready off the main thread what wiring the chapter reads, then runs `ready`.
  void PrepareChapter(int chapter, std::function<void()> ready);
  void OnChapterLoaded(MissionName Name, const std::function<void()>& BeforOpenCall);
  // An opening that cannot go on: the error line, the cover lifted and back to the title.
  void FailOpen(MissionName Name, const std::string& why,
                engine::SourceLocation where = engine::SourceLocation::current());

  std::mutex m_MissionPrefabLock;
  bool opening_ = false;
  static inline StaticRef<MissionManager> s_instance;
};

// The open chapter's scene panels and switchable scenes by object name, in registration order
// (the chapter template's depth-first order).
class MissionManagerEx {
 public:
  static MissionManagerEx* Instance();

  void ClearAll() {
    m_PanelDic.clear();
    missionSceneDic.clear();
  }
  static void ResetStatics() { Instance()->ClearAll(); }
  QUORVAN_STATIC_STATE(MissionManagerEx, ResetStatics);
  // A later panel of the same name replaces the earlier one in its place.
  void AddPanelDic(PanelBase* panelBase);
  // Scene names are unique in a chapter: a second scene of a name is logged and skipped
  // (false); the same scene again changes nothing.
  bool AddMissionSceneDic(MissionSceneBase* missionSceneBase);
  MissionSceneBase* GetMissionSceneBase(const std::string& Name) const;
  // The first registered panel whose name contains the text, or null.
  PanelBase* GetPanelBase(const std::string& matchingStr) const;
  PanelBase* GetFirstPanel() const;
  // The panel registered under exactly that name, or null.
  PanelBase* GetPanel(const std::string& name) const;
  PanelBase* MainPanel() const { return GetPanel("MainPanel"); }
  // Nothing calls it.
  void OpenMission() {}

  std::vector<std::pair<std::string, engine::Ref<PanelBase>>> m_PanelDic;
  std::vector<std::pair<std::string, engine::Ref<MissionSceneBase>>> missionSceneDic;
};
