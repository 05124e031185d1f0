/*
 * Walks the player through tutorial steps on the UI root's mask and starts those guides from three
 * scenes. StartGuide copies a guide into CurrentGuide; ShowStep and WaitThenShow then handle one
 * entry each, a click on the mask leads to MoveNext, and EndGuide stores the guide's key before
 * the continuation runs. They share index, which is one past the entry being handled. A watcher
 * routine offers the guides of GuideList while the player is free, and the scenes' end-of-chat
 * code starts the guides outside that list.
 */
#include "scenes/chapter1/m1_guide.h"

#include "foundation/delay_call_action.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/tip_manager.h"
#include "scenes/operation_base.h"
#include "scenes/scene_links.h"
#include "scenes/window_main.h"
#include "ui/pop_mgr.h"
#include "ui/sound_manager.h"
#include "ui/ui_links.h"
#include "ui/ui_root.h"

namespace {
constexpr const char* kWatcher = "M1_Guide";

Guide* Mask() {
  UIRoot* root = UIRoot::Instance();
  return root ? root->m_Guide.Get() : nullptr;
}
}  // namespace

// ---- M1Guide ----------------------------------------------------------------------------------

void M1Guide::Awake() {
  isGuide_ = false;
  // The list holds copies taken here, so a later change to m_Guids1 to m_Guids6 does not reach the
  // watcher.
  GuideList = {m_Guids1, m_Guids2, m_Guids3, m_Guids4, m_Guids5, m_Guids6};
  s_instance = this;
}

void M1Guide::OnDisable() { StopGuide(); }

bool M1Guide::KeyStored(const GuideData& data) {
  return !data.OperationName.empty() && GameDataManager::GetSetttingData(data.OperationName, false);
}

// Empty ids are skipped rather than looked up, so a guide with none of the three set stays
// unsatisfied.
bool M1Guide::IsSatisfied(const GuideData& data) {
  if (!data.OpName.empty() && DataMgr::IsDo(data.OpName)) return true;
  if (KeyStored(data)) return true;
  TipManager* tips = TipManager::Instance();
  return !data.TipID.empty() && tips && tips->IsUnLock(data.TipID);
}

void M1Guide::WireSkip() {
  // StartGuide calls this for every guide; without this test each one would add a listener, and
  // one click would ask several times. If the mask or its button is missing, skipButton_ stays
  // empty and the next guide tries again.
  if (skipButton_) return;
  Guide* mask = Mask();
  if (!mask) return;
  auto buttons = mask->gameObject()->GetComponentsInChildren<engine::Button>(true);
  if (buttons.empty()) return;
  skipButton_ = buttons.front();
  engine::Ref<M1Guide> self(this);
  skipButton_->onClick.AddListener(engine::Ref<engine::Object>(this), [self] {
    if (self) self->Btn_SkipGuide();
  });
}

void M1Guide::StartGuide(const GuideData& data, std::function<void()> act) {
  CurrentGuide = data;
  isGuide_ = true;
  index = 0;
  ++generation_;
  WireSkip();
  const GuideData& g = CurrentGuide;
  // A guide without positions or delays ends at once, yet still stores its key and runs act, so
  // whatever waits for its end goes on.
  if (g.m_Pos.empty() || g.Delay.empty()) {
    EndGuide(act);
    return;
  }
  // A nonzero first delay makes entry 0 a pure wait whose position is not shown: with delays {0.5,
  // 0} the mask first appears at entry 1, half a second later.
  if (g.Delay[0] != 0) {
    WaitThenShow(0, act);
    return;
  }
  ShowStep(0, act);
}

void M1Guide::ShowStep(size_t at, const std::function<void()>& act) {
  const GuideData& g = CurrentGuide;
  // Running past m_Pos is a normal end, as when the only entry is a wait and step 1 is asked for.
  // A position without a radius or kind is a data fault, logged before the guide ends.
  if (at >= g.m_Pos.size() || at >= g.m_Rad.size() || at >= g.m_Type.size()) {
    if (at < g.m_Pos.size())
      Log::Fault(FaultKind::Template, *this, "M1Guide", g.OperationName,
                 "no radius or kind at step " + std::to_string(at));
    EndGuide(act);
    return;
  }
  index = static_cast<int>(at) + 1;
  Guide* mask = Mask();
  if (!mask) {
    Log::Fault(FaultKind::Template, *this, "M1Guide", "", "no tutorial mask");
    return;
  }
  // Waits use up a number too: with delays {0, 0.5, 0} the two texts shown end in _0 and _2.
  mask->m_StepTextID = StepTextID(g, at);
  engine::Ref<M1Guide> self(this);
  mask->InitClick(
      g.m_Pos[at], g.m_Rad[at], g.OperationName,
      [self, act] {
        if (self) self->MoveNext(act);
      },
      g.m_Type[at]);
}

void M1Guide::WaitThenShow(size_t wait, const std::function<void()>& act) {
  SetCanUITouch(false);
  index = static_cast<int>(wait) + 1;
  const unsigned gen = generation_;
  engine::Ref<M1Guide> self(this);
  DelayStart(CurrentGuide.Delay[wait], [self, act, gen] {
    if (!self) return;
    // Touch comes back before the generation test: a wait outdated by a skip or a newer start
    // shows nothing, but must still lift the blocker it set.
    self->SetCanUITouch(true);
    if (gen != self->generation_) return;
    self->ShowStep(static_cast<size_t>(self->index), act);
  });
}

void M1Guide::MoveNext(std::function<void()> act) {
  const GuideData& g = CurrentGuide;
  // A negative index would turn into a huge size_t, so it counts as 0.
  const size_t at = index < 0 ? 0 : static_cast<size_t>(index);
  // The guide goes on only if its last delay is 0. With three positions and delays {0, 0.5, 0},
  // the click on entry 0 arrives with index 1, which is a wait, and then entry 2 shows; the next
  // click finds index 3 and ends the guide.
  if (at < g.m_Pos.size() && !g.Delay.empty() && g.Delay.back() == 0) {
    if (at >= g.Delay.size()) {
      EndGuide(act);
    } else if (g.Delay[at] != 0) {
      WaitThenShow(at, act);
    } else {
      ShowStep(at, act);
    }
    return;
  }
  EndGuide(act);
}

void M1Guide::EndGuide(const std::function<void()>& act) {
  isGuide_ = false;
  // The key is stored before the chat or act, because act may start another guide and overwrite
  // CurrentGuide.
  if (!CurrentGuide.OperationName.empty()) GameDataManager::SaveSetting(CurrentGuide.OperationName, "1");
  if (!CurrentGuide.EndChatID.empty()) {
    UiLinks::Game::Chat(CurrentGuide.EndChatID, act, true);
  } else if (act) {
    act();
  }
}

// Runs on the coroutine manager rather than on this component, so self can vanish between frames
// and is tested again after each wait.
engine::Routine M1Guide::GuideCheck(engine::Ref<M1Guide> self) {
  size_t p = 0;
  while (self) {
    co_await engine::EndOfFrame();
    if (!self) co_return;
    const std::vector<GuideData>& list = self->GuideList;
    const size_t from = p;
    for (size_t i = from; i < list.size(); ++i)
      if (IsSatisfied(list[i])) ++p;
    if (p >= list.size()) co_return;
    const bool phoneOpen = SceneLinks::Open(SceneLinks::PhoneIsOpen);
    Window_Main* main = Window_Main::GetWindow();
    if (self->isGuide_ || phoneOpen || SceneLinks::Open(SceneLinks::TipsIsOpen) || (main && main->IsOpenItemHint()) ||
        SceneLinks::Open(SceneLinks::ChatIsOpen)) {
      co_await engine::NextFrame();
      continue;
    }
    PopMgr* pops = PopMgr::Instance();
    if (list[p].NeedInMainBg && pops && !pops->ISInMainBg()) {
      co_await engine::NextFrame();
      continue;
    }
    GuideData next = list[p];
    self->StartGuide(next, nullptr);
    // The guide counts as offered as soon as it starts; isGuide_ then holds the next one back
    // until EndGuide clears it.
    ++p;
  }
}

void M1Guide::StartWatcher() {
  if (CoroutineManager* runner = CoroutineManager::Instance())
    runner->AddCoroutine(kWatcher, GuideCheck(engine::Ref<M1Guide>(this)));
}

void M1Guide::StopGuide() {
  // No key is stored here, so a guide interrupted this way is not marked as done.
  if (CoroutineManager* runner = CoroutineManager::Instance()) runner->RemoveCoroutine(kWatcher);
  if (Guide* mask = Mask()) mask->End();
}

void M1Guide::Btn_SkipGuide() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect("button");
  if (!SceneLinks::AskSkipGuide) return;
  engine::Ref<M1Guide> self(this);
  // Storing the keys is what keeps the watcher and the scenes from offering these guides later.
  // EndGuide is not used, so neither a closing chat nor a continuation is started from here.
  SceneLinks::AskSkipGuide([self] {
    if (!self) return;
    for (const GuideData* g : {&self->m_Guids1, &self->m_Guids2, &self->m_Guids3, &self->m_Guids4, &self->m_Guids5,
                               &self->m_Guids6, &self->m_ClueGuids, &self->m_PhoneChatGuids, &self->m_PhoneMailGuids})
      GameDataManager::SaveSetting(g->OperationName, "1");
    // A wait still pending now sees another generation and shows no step after the skip.
    ++self->generation_;
    if (Guide* mask = Mask()) mask->End();
    if (CoroutineManager* runner = CoroutineManager::Instance()) runner->RemoveCoroutine(kWatcher);
  });
}

// ---- the main scene ---------------------------------------------------------------------------

void M1_1_MainPanel::ChatEnd() {
  MPanelBase::ChatEnd();
  // The lookup by name keeps a chat that ends again from delivering the same mail twice.
  if (!m_MailName.empty() && !GameDataManager::HasMailByName(m_MailName))
    if (Window_Main* main = Window_Main::GetWindow()) main->GetMail(m_MailName);
  M1Guide* guide = m_M1Guide.Get();
  if (!guide) {
    Log::Fault(FaultKind::Template, *this, "M1_1_MainPanel", "", "no guide");
    return;
  }
  if (M1Guide::KeyStored(guide->m_PhoneMailGuids)) {
    guide->StartWatcher();
    return;
  }
  engine::Ref<M1Guide> g(guide);
  // The watcher starts only from the continuation, because its guides use the same CurrentGuide
  // and mask as the mail guide.
  guide->StartGuide(guide->m_PhoneMailGuids, [g] {
    if (g) g->StartWatcher();
  });
}

// ---- the stairway -----------------------------------------------------------------------------

void M1_2_StairwayPanel::ChatEnd() {
  if (m_Value() != "1") {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect("sound_157");
    M1Guide* guide = M1Guide::Instance();
    Window_Main* main = Window_Main::GetWindow();
    if (m_PhoneChatID.empty()) main = nullptr;  // no thread to deliver
    // With no guide to run, or with it already done, the thread is only delivered. Otherwise the
    // guide starts right after delivery, and the second one follows three seconds after the first
    // ends.
    if (!guide || M1Guide::KeyStored(guide->m_PhoneChatGuids)) {
      if (main) main->GetPhoneChat(m_PhoneChatID, true, "", true);
    } else {
      if (main) main->GetPhoneChat(m_PhoneChatID, true, "", false);
      engine::Ref<M1Guide> g(guide);
      guide->StartGuide(guide->m_PhoneChatGuids, [g] {
        if (!g) return;
        g->SetCanUITouch(false);
        g->DelayStart(3.0f, [g] {
          if (g) g->StartGuide(g->m_PhoneChatGuids2, nullptr);
        });
      });
    }
  }
  MPanelBase::ChatEnd();
}

void M1_2_StairwayPanel::Open() {
  gameObject()->SetActive(true);
  SetCanTouch(false);
  OperationBase* first = m_FirstEnter.Get();
  // Later visits, or a stairway without an entry operation, open directly. The first visit plays
  // that operation's tween, and the base Open waits until 0.05 seconds after it.
  if (!first || DataMgr::IsDo(first->m_OperationName)) {
    MPanelBase::Open();
    return;
  }
  Window_Main* main = Window_Main::GetWindow();
  if (main && main->m_CanvasGroup) main->m_CanvasGroup->blocksRaycasts = false;
  engine::Ref<M1_2_StairwayPanel> self(this);
  first->CompleteTween([self] {
    if (!self) return;
    self->DelayStart(0.05f, [self] {
      if (!self) return;
      // The qualified call goes straight to the base; a plain Open() would come back into this
      // override.
      self->MPanelBase::Open();
      Window_Main* w = Window_Main::GetWindow();
      if (w && w->m_CanvasGroup) w->m_CanvasGroup->blocksRaycasts = true;
    });
  });
}

engine::Routine M1_2_StairwayPanel::DelayFrameStart(int frames, std::function<void()> action) {
  (void)frames;
  co_await engine::NextFrame();
  if (action) action();
}

// ---- the table close-up -----------------------------------------------------------------------

void TablePop::Open() {
  engine::GameObject* go = gameObject();
  go->SetAsLastSibling();
  go->SetActive(true);
  for (const auto& key : m_OpenOperation) DataMgr::SaveDo(key);
  // The last id decides whether the opening was seen, while the first is the one played: with ids
  // A and B, only a record of B stops A from starting. The empty test must come first, since
  // back() needs an element.
  if (m_OpenChatID.empty() || GameDataManager::GetOpreationData("WatchChat" + m_OpenChatID.back())) return;
  engine::Ref<TablePop> self(this);
  DelayStart(0.3f, [self] {
    if (!self || self->m_OpenChatID.empty()) return;
    UiLinks::Game::Chat(
        self->m_OpenChatID.front(),
        [self] {
          if (self) self->ChatEnd();
        },
        true);
  });
}

void TablePop::ChatEnd() {
  M1Guide* guide = M1Guide::Instance();
  if (!guide || M1Guide::KeyStored(guide->m_ClueGuids)) return;
  guide->StartGuide(guide->m_ClueGuids, nullptr);
  // Stored at the start as well as in EndGuide, so a guide left halfway does not come back at the
  // next chat.
  GameDataManager::SaveSetting(guide->m_ClueGuids.OperationName, "1");
}

QUORVAN_COMPONENT(M1Guide, GameBase, FIELD(m_Guids1), FIELD(m_Guids2), FIELD(m_Guids3), FIELD(m_Guids4),
                  FIELD(m_Guids5), FIELD(m_Guids6), FIELD(m_PhoneMailGuids), FIELD(m_PhoneChatGuids),
                  FIELD(m_PhoneChatGuids2), FIELD(m_ClueGuids), METHOD(Btn_SkipGuide), METHOD(StopGuide));
QUORVAN_COMPONENT(M1_1_MainPanel, MPanelBase, FIELD(m_M1Guide), FIELD(m_MailName), FIELD(m_GuideCoroutine));
QUORVAN_COMPONENT(M1_2_StairwayPanel, MPanelBase, FIELD(m_PhoneChatID), FIELD(m_FirstEnter));
QUORVAN_COMPONENT(TablePop, PopBase, METHOD(ChatEnd));
