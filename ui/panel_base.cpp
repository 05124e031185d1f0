/*
 * Opens and closes scene panels and runs each panel's first-visit opening. Buttons on a panel go
 * to PanelMgr, which keeps the open panels in m_PanelStacks and calls back the panel's virtual
 * Open and Close. Switching by name first moves the old panels to closeList, and OpenPanel closes
 * them just before the new one opens. MPanelBase::Open blocks touch, shows the name, map image and
 * dialogue as needed, and finishes in ChatEnd, which saves the keys and gives touch back.
 */
#include "ui/panel_base.h"

#include <algorithm>

#include "foundation/delay_call_action.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "ui/postprocess_mgr.h"
#include "ui/sound_manager.h"
#include "ui/ui_links.h"
#include "ui/ui_root.h"

// ---- PanelBase ----

void PanelBase::Init() { GameBase::Init(); }

void PanelBase::SwitchTouch(bool value) {
  if (engine::Canvas* touch = m_Touch.Get()) touch->SetEnabled(value);
}

void PanelBase::Open() {
  IsOpen = true;
  gameObject()->SetActive(true);
}

void PanelBase::Close() {
  IsOpen = false;
  gameObject()->SetActive(false);
}

// Shows the object without setting IsOpen or entering the stack, so PanelIsOpen does not count
// this as opening.
void PanelBase::SetActiveTrue() { gameObject()->SetActive(true); }

void PanelBase::Btn_Open() {
  // The empty check is needed because all_of is true for an empty list, which would refuse a panel
  // without keys. With two keys and one done, the panel still opens.
  if (!m_Precondition.empty() && std::all_of(m_Precondition.begin(), m_Precondition.end(),
                                             [](const std::string& k) { return DataMgr::IsDo(k); })) {
    ShowTopTip("535");
    return;
  }
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect("sound_101");
  PanelMgr::Instance()->OpenPanel(this, nullptr);
}

void PanelBase::Btn_Close() { PanelMgr::Instance()->ClosePanel(this, nullptr); }
// The forms with an action skip the key check and the sound of the plain Btn_Open.
void PanelBase::Btn_Open(std::function<void()> action) { PanelMgr::Instance()->OpenPanel(this, std::move(action)); }
void PanelBase::Btn_Close(std::function<void()> action) { PanelMgr::Instance()->ClosePanel(this, std::move(action)); }
void PanelBase::Btn_OpenNoAnim(std::function<void()> action) {
  PanelMgr::Instance()->OpenPanelNoAnim(this, std::move(action));
}
void PanelBase::Btn_OpenPanelByName(const std::string& panelName) { PanelMgr::Instance()->OpenPanelByName(panelName); }

void PanelBase::ShowTopTip(const std::string& str) {
  if (UIRoot* root = UIRoot::Instance()) root->ShowTop(str);
}
void PanelBase::ShowBlack() {
  if (UIRoot* root = UIRoot::Instance()) root->ShowBlack(0, nullptr);
}
void PanelBase::HideBlack() {
  if (UIRoot* root = UIRoot::Instance()) root->HideBlack(1, nullptr);
}

// ---- MPanelBase ----

std::string MPanelBase::m_Value() const { return DataMgr::GetString(m_OperationName, "0"); }
void MPanelBase::Setm_Value(const std::string& value) { DataMgr::SaveString(m_OperationName, value); }

void MPanelBase::Init() {
  PanelBase::Init();
  m_Postpro = GetComponent<ComponentPostprocessBase>();
  // A panel done in an earlier visit gets its objects switched at once, before it is ever opened.
  if (m_Value() == "1") Complete();
}

bool MPanelBase::OpeningChatPending() const {
  // Only the last id decides: with ids "7" and "8", the opening is pending until "WatchChat8" is
  // done, whatever the state of "WatchChat7".
  return !m_OpenChatID.empty() && !GameDataManager::GetOpreationData("WatchChat" + m_OpenChatID.back());
}

void MPanelBase::Open() {
  Log::i("进入了 : " + name());
  PanelBase::Open();
  // Every path below has to reach ChatEnd, directly or through the dialogue, or the panel stays
  // blocked.
  SetCanTouch(false);
  SetCanUITouch(false);
  if (isSaveExitScene) DataMgr::SetExitSceneName(name());
  StartPostprocess();
  UIRoot* root = UIRoot::Instance();
  if (!m_MapNameID.empty() && IsShowName && root) {
    LanguageManager* lang = LanguageManager::Instance();
    root->ShowMapName(lang ? lang->GetText(m_MapNameID) : m_MapNameID);
  }
  const bool pending = OpeningChatPending();
  engine::Ref<MPanelBase> self(this);
  // The callback may run after the panel is destroyed, so it holds a reference it can test instead
  // of a bare pointer.
  auto startChat = [self] {
    if (self) self->OpenStartChat();
  };
  // The map image is for the first visit only: the "Open" key is saved by ChatEnd. IsShowName must
  // be read before ChatEnd, which sets it back to true.
  const bool plain = m_MapImgAnim.empty() || GameDataManager::GetOpreationData(m_OperationName + "Open") || !IsShowName;
  // Without a map image to show, the first visit opens the plain way and lifts both blockers.
  const bool hasMapImg = root && root->m_MapImgAnimator;
  if (plain || !hasMapImg) {
    if (!plain) Log::Fault(FaultKind::Content, *this, "MPanelBase", "", "no map image");
    if (pending) DelayStart(0.3f, startChat);
    else ChatEnd();
    return;
  }
  if (pending) {
    // The dialogue waits for the map image's callback. With no dialogue pending, ChatEnd runs
    // right away and does not wait for the image.
    root->ShowMapImg(m_MapImgAnim, startChat);
  } else {
    root->ShowMapImg(m_MapImgAnim, [] {});
    ChatEnd();
  }
}

void MPanelBase::Close() {
  PanelBase::Close();
  // A panel with its own effect stops just that one; otherwise the shared manager is told to stop.
  if (ComponentPostprocessBase* own = m_Postpro.Get()) own->StopPostprocess();
  else if (PostprocessMgr* effects = PostprocessMgr::m_Instance.Get()) effects->StopPostpro();
}

void MPanelBase::Complete() {
  for (const auto& go : m_ObjActiveTrue)
    if (go) go->SetActive(true);
  // Runs second, so an object named in both lists ends up inactive.
  for (const auto& go : m_ObjActiveFalse)
    if (go) go->SetActive(false);
}

void MPanelBase::ChatEnd() {
  Setm_Value("1");
  SetCanTouch(true);
  SetCanUITouch(true);
  // NoShowName therefore holds only until the next opening ends.
  IsShowName = true;
  GameDataManager::SaveMissionData(m_OperationName + "Open", "1");
  Complete();
}

void MPanelBase::NoShowName() { IsShowName = false; }

void MPanelBase::AddOperation(const std::string& OperationName) { DataMgr::SaveDo(OperationName); }

void MPanelBase::OpenStartChat() {
  // UI touch comes back before the dialogue starts, while the panel's own touch waits for ChatEnd.
  SetCanUITouch(true);
  engine::Ref<MPanelBase> self(this);
  auto end = [self] {
    if (self) self->ChatEnd();
  };
  // With two ids the valid indexes are 0 and 1. Any other index skips the dialogue but still ends
  // the opening, so touch returns.
  if (chat_index < 0 || chat_index >= static_cast<int>(m_OpenChatID.size())) {
    Log::Fault(FaultKind::Template, *this, "MPanelBase", "", "no opening dialogue at " + std::to_string(chat_index));
    end();
    return;
  }
  UiLinks::Game::Chat(m_OpenChatID[static_cast<size_t>(chat_index)], end, isSaveChat);
}

void MPanelBase::StartPostprocess() {
  // Clears what the previous panel left before this panel's own effect starts.
  if (PostprocessMgr* effects = PostprocessMgr::m_Instance.Get()) effects->ClearAllPost();
  if (ComponentPostprocessBase* own = m_Postpro.Get()) own->StartPostprocess(nullptr);
}

void MPanelBase::ShowChat(const std::string& ID) { UiLinks::Game::Chat(ID, nullptr, false); }

void MPanelBase::ShowTopTipOnce(const std::string& ID) {
  if (DataMgr::IsDo(ID)) return;
  // Marked before the delay, so a second call within the 0.3 seconds shows nothing. The same ID is
  // both the done key and the tip's text.
  DataMgr::SaveDo(ID);
  engine::Ref<MPanelBase> self(this);
  DelayStart(0.3f, [self, ID] {
    if (self) self->ShowTopTip(ID);
  });
}

void MPanelBase::PlaySound(const std::string& m_SoundID) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect2(m_SoundID);
}

void MPanelBase::DeleteItem(const std::string& ItemName) {
  if (Window_Main* bag = UiLinks::Game::Bag()) UiLinks::Game::BagDeleteItem(bag, ItemName);
}

void MPanelBase::ShowChatOnce(const std::string& ID) {
  // The key is only read here; the true passed below stands where OpenStartChat passes isSaveChat.
  if (DataMgr::IsDo("WatchChat" + ID)) return;
  UiLinks::Game::Chat(ID, nullptr, true);
}

// ---- PanelMgr ----

MissionBase* PanelMgr::m_MissionNow() const { return UiLinks::Game::Mission(); }

bool PanelMgr::InStack(PanelBase* panel) const {
  return std::find(m_PanelStacks.begin(), m_PanelStacks.end(), engine::Ref<PanelBase>(panel)) != m_PanelStacks.end();
}

void PanelMgr::RemoveFromStack(PanelBase* panel) {
  engine::Ref<PanelBase> ref(panel);
  // Drops every entry of the panel, since OpenPanelNoAnim can add it twice, and clears out
  // references to destroyed panels on the way.
  std::erase_if(m_PanelStacks, [&](const engine::Ref<PanelBase>& p) { return !p || p == ref; });
}

void PanelMgr::OpenPanel(PanelBase* panelBase, std::function<void()> action) {
  if (!panelBase) return;
  if (!InStack(panelBase)) m_PanelStacks.emplace_back(panelBase);
  const bool isMain = panelBase->gameObject()->name() == "MainPanel";
  auto closeQueued = [this] {
    // The list is copied and emptied first, because a panel's Close is virtual and may itself
    // change closeList.
    const auto queued = closeList;
    closeList.clear();
    for (const auto& p : queued)
      if (p) p->Close();
  };
  // Another room coming in puts the last room's notice away: its line was about that room.
  if (!isMain && !panelBase->IsOpen)
    if (UIRoot* root = UIRoot::Instance()) root->HideRoomTop();
  if (panelBase->DarkOpen() || isMain) {
    // The queue can hold this very panel when it is reopened by name. Closing it clears IsOpen, so
    // the test below must come afterwards. MainPanel is opened again even when it is already open.
    closeQueued();
    if (!panelBase->IsOpen || isMain) panelBase->Open();
  } else {
    // A panel that is already open stops here: the queue is left as it is and the action does not
    // run.
    if (panelBase->IsOpen) return;
    // Old panels close before the new one opens, because MPanelBase::Close may stop the shared
    // effects and would otherwise hit those of the new panel.
    closeQueued();
    panelBase->Open();
  }
  if (action) action();
}

PanelBase* PanelMgr::OpenPanelByName(const std::string& name) {
  closeList.clear();
  PanelBase* main = UiLinks::Game::Panel(UiLinks::Game::MainPanel);
  // Walks from the top down so that erasing does not shift entries still to be visited. From
  // [main, A, B] the stack becomes [main] and closeList [B, A]; both stay visible until OpenPanel
  // closes them.
  for (size_t i = m_PanelStacks.size(); i-- > 0;) {
    PanelBase* p = m_PanelStacks[i].Get();
    if (!p || p == main) continue;
    closeList.emplace_back(p);
    m_PanelStacks.erase(m_PanelStacks.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // RegisteredPanel is a hook that may be unset; an unset hook and an unknown name both fall back
  // to the first panel.
  PanelBase* target = UiLinks::Game::RegisteredPanel ? UiLinks::Game::RegisteredPanel(name) : nullptr;
  if (!target) {
    Log::e("====当前关卡没有Panel面板:" + name + "   默认打开第一个场景");
    target = UiLinks::Game::Panel(UiLinks::Game::FirstPanel);
    if (!target) {
      Log::e("====当前关卡 未发现 默认 场景");
      return nullptr;
    }
  }
  OpenPanel(target, nullptr);
  return target;
}

void PanelMgr::OpenPanelNoAnim(PanelBase* panel, std::function<void()> action) {
  if (!panel) return;
  // Adds and opens without looking at the stack, IsOpen or closeList.
  m_PanelStacks.emplace_back(panel);
  panel->Open();
  if (action) action();
}

void PanelMgr::OpenPanelByNameNoAnim(const std::string& name) {
  PanelBase* main = UiLinks::Game::Panel(UiLinks::Game::MainPanel);
  for (size_t i = m_PanelStacks.size(); i-- > 0;) {
    PanelBase* p = m_PanelStacks[i].Get();
    // The extra test on p matters when there is no main panel: a dead entry would then equal main
    // and be kept.
    if (p == main && p) continue;
    m_PanelStacks.erase(m_PanelStacks.begin() + static_cast<std::ptrdiff_t>(i));
    if (p) p->Close();
  }
  if (MissionBase* chapter = m_MissionNow()) UiLinks::Game::ChapterOpenPanelNoAnim(chapter, name);
}

PanelBase* PanelMgr::GetPanelByName(const std::string& name) {
  MissionBase* chapter = m_MissionNow();
  return chapter ? UiLinks::Game::ChapterPanelByName(chapter, name) : nullptr;
}

bool PanelMgr::PanelIsOpen(const std::string& name) {
  PanelBase* panel = GetPanelByName(name);
  // All three are needed: a panel closing through the fade has left the stack while IsOpen is
  // still true.
  return panel && InStack(panel) && panel->IsOpen;
}

void PanelMgr::OpenPreviousPanel() {
  // The last name recorded by Close wins. Without one, at least two entries are needed: [main, A]
  // closes A, while [main] alone stays.
  if (!m_PreviousPanelName.empty()) {
    OpenPanelByName(m_PreviousPanelName);
  } else if (m_PanelStacks.size() < 2) {
    Log::w("===没有上一个场景==");
  } else {
    ClosePanel();
  }
}

void PanelMgr::Close(PanelBase* panelBase) {
  if (!panelBase) return;
  // Tested before the panel's Close below clears IsOpen.
  if (panelBase->IsOpen)
    if (UIRoot* root = UIRoot::Instance()) root->HideRoomTop();
  // Panels closed from the queue or by CloseAllPanel bypass this method, so they are not recorded
  // as previous.
  m_PreviousPanelName = panelBase->gameObject()->name();
  panelBase->Close();
}

void PanelMgr::CloseWithFade(PanelBase* panel, std::function<void()> action) {
  UIRoot* root = UIRoot::Instance();
  // Callers must pass a live panel, as it is used here unchecked.
  if (!panel->DarkClose() || !root) {
    Close(panel);
    if (action) action();
    return;
  }
  engine::Ref<PanelBase> ref(panel);
  // The panel closes only once the black screen reports back, and the screen then clears over half
  // a second. If the panel was destroyed meanwhile, the black is still lifted and the action still
  // runs.
  root->ShowBlack(delayTime, [this, ref, action] {
    if (ref) Close(ref.Get());
    if (UIRoot* r = UIRoot::Instance()) r->HideBlack(0.5f);
    if (action) action();
  });
}

void PanelMgr::ClosePanel() {
  while (!m_PanelStacks.empty() && !m_PanelStacks.back()) m_PanelStacks.pop_back();
  if (m_PanelStacks.empty()) return;
  PanelBase* top = m_PanelStacks.back().Get();
  // Removed before the fade, so another call during it takes the next panel down.
  m_PanelStacks.pop_back();
  CloseWithFade(top, nullptr);
}

void PanelMgr::ClosePanel(PanelBase* panel, std::function<void()> action) {
  if (!panel) return;
  RemoveFromStack(panel);
  CloseWithFade(panel, std::move(action));
}

void PanelMgr::ClosePanelNoAnim(PanelBase* panel) {
  if (!panel) return;
  RemoveFromStack(panel);
  Close(panel);
}

void PanelMgr::CloseAllPanel() {
  while (!m_PanelStacks.empty()) {
    PanelBase* p = m_PanelStacks.back().Get();
    // Popped before closing, so the loop moves on even past dead entries and a Close that looks at
    // the stack no longer finds this panel.
    m_PanelStacks.pop_back();
    if (p) p->Close();
  }
  m_PreviousPanelName = "";
}

namespace {
// The arrows' and doors' bindings name the forms without an action.
engine::MethodInfo PanelCall(const char* name, void (PanelBase::*fn)()) {
  // Btn_Open and Btn_Close are overloaded; the type of fn selects the forms without arguments. The
  // call through the member pointer is still virtual, so a subclass's override runs.
  return engine::MethodInfo{name, engine::ArgKind::None, [fn](engine::Component& c, const engine::MethodArg&) {
                              (static_cast<PanelBase&>(c).*fn)();
                            }};
}
}  // namespace

QUORVAN_COMPONENT(PanelBase, GameBase, FIELD(m_IsDrakOpenClose), FIELD(m_Precondition), FIELD(IsOpen), FIELD(m_Touch),
                  PanelCall("Btn_Open", &PanelBase::Btn_Open), PanelCall("Btn_Close", &PanelBase::Btn_Close),
                  METHOD(SwitchTouch), METHOD(SetActiveTrue), METHOD(Btn_OpenPanelByName), METHOD(ShowTopTip),
                  METHOD(ShowBlack), METHOD(HideBlack));
QUORVAN_COMPONENT(MPanelBase, PanelBase, FIELD(m_OperationName), FIELD(m_ObjActiveTrue), FIELD(m_ObjActiveFalse),
                  FIELD(m_OpenChatID), FIELD(isSaveChat), FIELD(isSaveExitScene), FIELD(m_MapNameID),
                  FIELD(m_MapImgAnim), FIELD(IsShowName), FIELD(chat_index), METHOD(Complete), METHOD(ChatEnd),
                  METHOD(NoShowName), METHOD(AddOperation), METHOD(ShowChat), METHOD(ShowTopTipOnce), METHOD(PlaySound),
                  METHOD(DeleteItem), METHOD(ShowChatOnce));
