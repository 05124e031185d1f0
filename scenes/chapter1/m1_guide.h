#pragma once
// Chapter 1's tutorial: guides of mask steps over their targets, offered by a watcher while
// the player is free, and the three scenes whose code starts them (the main scene, the
// stairway and the table close-up). Progress lives in the settings archive, so a guide done
// once never shows again, also on a replay.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/singleton.h"
#include "ui/game_base.h"
#include "ui/panel_base.h"
#include "ui/pop_base.h"

class OperationBase;

class M1Guide : public GameBase {
 public:
  // One guide: a hole per entry of m_Pos; Delay above 0 makes an entry a wait before the next.
  struct GuideData {
    std::string EndChatID;
    std::vector<engine::Vector2> m_Pos;
    std::vector<int> m_Type;
    std::vector<float> m_Rad;
    std::string OperationName;
    std::string TipID;
    std::string OpName;
    bool NeedInMainBg = true;
    std::vector<float> Delay;
  };

  static M1Guide* Instance() { return s_instance.Get(); }

  void Awake() override;
  void OnDisable() override;

  void StartGuide(const GuideData& data, std::function<void()> act);
  void MoveNext(std::function<void()> act);
  // The watcher over GuideList; run it as "M1_Guide" on the coroutine manager.
  static engine::Routine GuideCheck(engine::Ref<M1Guide> self);
  // (Re)starts the watcher from the first guide.
  void StartWatcher();
  void StopGuide();
  void Btn_SkipGuide();
  void StartBaseGuide() {}

  // Done: its done flag set, its key stored, or its hint bought.
  static bool IsSatisfied(const GuideData& data);
  // Whether the guide's own key is stored.
  static bool KeyStored(const GuideData& data);
  // The language id of the words of entry `at`: "Guide_" + the guide's key + "_" + the entry.
  static std::string StepTextID(const GuideData& data, size_t at) {
    return "Guide_" + data.OperationName + "_" + std::to_string(at);
  }

  bool isGuide() const { return isGuide_; }
  bool isInMainBg() const { return isInMainBg_; }
  void SetisInMainBg(bool v) { isInMainBg_ = v; }

  GuideData m_Guids1, m_Guids2, m_Guids3, m_Guids4, m_Guids5, m_Guids6;
  GuideData m_PhoneMailGuids;
  GuideData m_PhoneChatGuids;
  GuideData m_PhoneChatGuids2;
  GuideData m_ClueGuids;
  GuideData CurrentGuide;
  int index = 0;
  std::vector<GuideData> GuideList;

 private:
  // Shows entry `at` of the current guide; an entry the arrays do not all hold ends the guide.
  void ShowStep(size_t at, const std::function<void()>& act);
  // The wait entry `wait`, then the entry after it, behind the interface-touch blocker.
  void WaitThenShow(size_t wait, const std::function<void()>& act);
  void EndGuide(const std::function<void()>& act);
  void WireSkip();

  bool isGuide_ = false;
  bool isInMainBg_ = false;
  // Bumped by every start and skip, so a wait of an earlier guide shows nothing.
  unsigned generation_ = 0;
  engine::Ref<engine::Button> skipButton_;
  static inline StaticRef<M1Guide> s_instance;
};

class M1_1_MainPanel : public MPanelBase {
 public:
  void ChatEnd() override;

  engine::Ref<M1Guide> m_M1Guide;
  std::string m_MailName;
  std::string m_GuideCoroutine;
};

class M1_2_StairwayPanel : public MPanelBase {
 public:
  void Open() override;
  void ChatEnd() override;
  engine::Routine DelayFrameStart(int frames, std::function<void()> action);

  std::string m_PhoneChatID;
  engine::Ref<OperationBase> m_FirstEnter;
};

class TablePop : public PopBase {
 public:
  void Open() override;
  void ChatEnd();
};

QUORVAN_RECORD(M1Guide::GuideData, FIELD(EndChatID), FIELD(m_Pos), FIELD(m_Type), FIELD(m_Rad), FIELD(OperationName),
               FIELD(TipID), FIELD(OpName), FIELD(NeedInMainBg), FIELD(Delay));
