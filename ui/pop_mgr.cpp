/*
 * Opens and closes pop-ups against two records: scene pop-ups form the stack m_OpenedPops with a
 * name index beside it, while the single OpenedBagPop comes from a store of instances kept by
 * name. Register is the common entrance; it attaches the pop-up, updates the records and takes the
 * fading, immediate or bag route, each ending in PopBase::Open. A closing scene pop-up leaves the
 * stack first, and the chapter zooms back and loses its masks only when the stack is then empty.
 * The views are looked up on UIRoot at use and may be null.
 */
#include "ui/pop_mgr.h"

#include <algorithm>

#include "engine/tween/shortcuts.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/log.h"
#include "ui/panel_base.h"
#include "ui/pop_base.h"
#include "ui/postprocess_mgr.h"
#include "ui/ui_links.h"
#include "ui/ui_root.h"

namespace {

// 640 x 860 is the view the zoom limits are worked out for.
constexpr float kLimitWidth = 640;
constexpr float kLimitHeight = 860;

// Limits the size of d and keeps its sign: with a limit of 160, 220 becomes 160 and -220 becomes
// -160.
float ClampTo(float d, float limit) { return d >= 0 ? std::min(d, limit) : -std::min(-d, limit); }

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Only when no scene pop-up has opened meanwhile.
void RestoreMainPostEffect() {
  PostprocessMgr* effects = PostprocessMgr::m_Instance.Get();
  if (effects && PopMgr::Instance()->ISInMainBg()) effects->SwitchMainPostpro();
}

template <class T>
engine::GameObject* ObjectOf(const engine::Ref<T>& ref) {
  return ref ? ref->gameObject() : nullptr;
}

}  // namespace

void PopMgr::OnSingletonInit() { BuildTweens(); }

// Auto-kill is off so a finished tween can be restarted at the next opening, and the pause keeps
// it from playing as soon as it is built. Without an interface root the tweens stay unset, which
// ShowBagPops tests for.
void PopMgr::BuildTweens() {
  if (engine::RectTransform* holder = m_PopScaleTrans()) {
    m_PopScaleTweener = engine::DOScale(holder, 1.0f, 0.5f).SetEase(engine::Ease::OutBack).SetAutoKill(false);
    m_PopScaleTweener.Pause();
  }
  if (engine::RectTransform* holder = BagPopScaleTrans()) {
    m_BagPopScaleTweener = engine::DOScale(holder, 1.0f, 0.5f).SetEase(engine::Ease::OutBack).SetAutoKill(false);
    m_BagPopScaleTweener.Pause();
  }
}

// ---- views on the interface root ----

engine::RectTransform* PopMgr::BagPopParent() const {
  UIRoot* r = UIRoot::Instance();
  return r ? r->m_BagPopParent.Get() : nullptr;
}
engine::RectTransform* PopMgr::BagPopScaleTrans() const {
  UIRoot* r = UIRoot::Instance();
  return r ? r->m_BagPopScaleTrans.Get() : nullptr;
}
engine::GameObject* PopMgr::BagPopClose() const {
  UIRoot* r = UIRoot::Instance();
  return r ? r->m_BagPopClose.Get() : nullptr;
}
engine::RectTransform* PopMgr::m_PopParent() const {
  UIRoot* r = UIRoot::Instance();
  return r ? r->m_PopParent.Get() : nullptr;
}
engine::RectTransform* PopMgr::m_PopScaleTrans() const {
  UIRoot* r = UIRoot::Instance();
  return r ? r->m_PopScaleTrans.Get() : nullptr;
}
engine::GameObject* PopMgr::m_CloseBtn() const {
  UIRoot* r = UIRoot::Instance();
  return r ? r->m_Back.Get() : nullptr;
}
engine::RectTransform* PopMgr::m_PanelParent() const {
  UIRoot* r = UIRoot::Instance();
  engine::RectTransform* holder = r ? r->m_MissionPanel.Get() : nullptr;
  // An empty holder means no chapter is open; callers take null as nothing to zoom.
  if (!holder || holder->childCount() == 0) return nullptr;
  return engine::RectTransform::Of(holder->gameObject()->GetChild(0));
}

void PopMgr::SwitchCurrentPanelTouch(bool value) {
  MissionBase* chapter = UiLinks::Game::Mission();
  PanelBase* panel = chapter ? UiLinks::Game::CurrentPanel(chapter) : nullptr;
  if (panel && panel->m_Touch) panel->SwitchTouch(value);
}

// ---- scene pop-ups ----

void PopMgr::OpenPop(PopBase* popBase, std::string popName) { Register(popBase, std::move(popName), true); }

void PopMgr::OpenPopNoAnim(PopBase* popBase, std::string popName) { Register(popBase, std::move(popName), false); }

// The pop-up's own type picks the route, so a bag pop-up never uses `animated`. An empty name is
// replaced by the object's name, which is then the key in the index.
void PopMgr::Register(PopBase* popBase, std::string popName, bool animated) {
  if (!popBase) {
    Log::Fault(FaultKind::Program, "PopMgr", "no pop-up to open");
    return;
  }
  if (popName.empty()) popName = popBase->gameObject()->name();
  // Counted before Open runs, so PutAwayNoticeOf can later tell the texts shown since the opening
  // from older ones.
  if (UIRoot* root = UIRoot::Instance()) popBase->topShownAtOpen_ = root->TopShown();
  engine::RectTransform* rect = engine::RectTransform::Of(popBase->gameObject());
  const bool isBagPop = dynamic_cast<BagPopBase*>(popBase) != nullptr;
  if (isBagPop) {
    // emplace leaves an existing entry alone, which is why OpenBagPop erases a dead one before it
    // comes here.
    m_BagPopDic.emplace(popName, popBase);
    if (engine::RectTransform* parent = BagPopParent()) rect->SetParent(parent, false);
    rect->SetAnchoredPosition({0, 0});
    OpenedBagPop = popBase;
  } else {
    // Three cases: another live pop-up holds the name, nothing live holds it, or this same pop-up
    // does. In the last case index and stack stay as they are and it is only shown again.
    auto it = m_PopDic.find(popName);
    PopBase* registered = it != m_PopDic.end() ? it->second.Get() : nullptr;
    if (registered && registered != popBase) {
      // The newcomer takes the other's place in the stack, and the other closes under it.
      Log::e("有相同名称的PopBase: " + popName);
      it->second = popBase;
      // With the stack A, B and a newcomer C under A's name, the stack becomes C, B.
      auto at = std::find(m_OpenedPops.begin(), m_OpenedPops.end(), engine::Ref<PopBase>(registered));
      if (at != m_OpenedPops.end()) *at = popBase;
      else m_OpenedPops.emplace_back(popBase);
      if (engine::RectTransform* parent = m_PopParent()) rect->SetParent(parent, false);
      rect->SetAnchoredPosition({0, 0});
      // Closed directly, since index and stack already point at the newcomer.
      registered->Close();
    } else if (!registered) {
      m_PopDic[popName] = popBase;
      if (engine::RectTransform* parent = m_PopParent()) rect->SetParent(parent, false);
      rect->SetAnchoredPosition({0, 0});
      m_OpenedPops.emplace_back(popBase);
    }
  }
  // Asks the whole stack, not just the newcomer: one open pop-up with m_ShowFg is enough for the
  // holder to be resized.
  const bool frame = std::any_of(m_OpenedPops.begin(), m_OpenedPops.end(),
                                 [](const engine::Ref<PopBase>& p) { return p && p->m_ShowFg; });
  const engine::Vector2 size = rect->rect().size();
  if (isBagPop) {
    ShowBagPops(size);
    popBase->Open();
  } else if (animated) {
    ShowPops(popBase, frame, size);
  } else {
    ShowPopsNoAnim(popBase, frame, size);
  }
}

void PopMgr::ShowPops(PopBase* pop, bool MaskEnable, engine::Vector2 Size) {
  if (MaskEnable)
    if (engine::RectTransform* parent = m_PopParent()) parent->SetSizeDelta(Size);
  if (UIRoot* r = UIRoot::Instance())
    if (engine::Image* mask = r->m_PopMask.Get()) mask->SetEnabled(true);
  // Touches on the chapter stay off until CloseLast, or CloseBagPop with no scene pop-up left,
  // turns them on again.
  SwitchCurrentPanelTouch(false);
  ScaleMoveAction(m_PanelParent());
  UIRoot* root = UIRoot::Instance();
  if (!root) {
    // With no root there is no fade to wait for, so the pop-up opens at once.
    pop->Open();
    return;
  }
  // The pop-up may be destroyed during the fade. The callback then still shows the close button
  // and lifts the fade, and leaves out only Open.
  engine::Ref<PopBase> ref(pop);
  root->ShowMissionTransion(0.5f, [this, ref] {
    SetActive(m_CloseBtn(), true);
    if (engine::RectTransform* holder = m_PopScaleTrans()) holder->SetLocalScale({1, 1, 1});
    if (UIRoot* r = UIRoot::Instance()) r->HideMissionTransion(0.5f);
    if (ref) ref->Open();
  });
}

void PopMgr::ShowPopsNoAnim(PopBase* pop, bool MaskEnable, engine::Vector2 Size) {
  SetActive(m_CloseBtn(), true);
  if (MaskEnable)
    if (engine::RectTransform* parent = m_PopParent()) parent->SetSizeDelta(Size);
  if (UIRoot* r = UIRoot::Instance())
    if (engine::Image* mask = r->m_PopMask.Get()) mask->SetEnabled(true);
  ScaleMoveAction(m_PanelParent());
  if (engine::RectTransform* holder = m_PopScaleTrans()) holder->SetLocalScale({1, 1, 1});
  pop->Open();
}

// Moves the view opposite to the pointer's distance from the screen centre, which brings the
// tapped spot toward the middle. The limit is half of what the zoom adds: at 1.5 it is 640 * 0.5 /
// 2 = 160 across and 215 up or down. A tap at x = 100 on a 640 wide screen asks for 220 and gets
// 160, so the enlarged view still reaches the edge.
engine::Vector2 PopMgr::ZoomOffset(engine::Vector2 screen, engine::Vector2 pointer, float amplify) {
  const float dx = screen.x * 0.5f - pointer.x;
  const float dy = screen.y * 0.5f - pointer.y;
  return {ClampTo(dx, kLimitWidth * (amplify - 1) * 0.5f), ClampTo(dy, kLimitHeight * (amplify - 1) * 0.5f)};
}

void PopMgr::ScaleMoveAction(engine::RectTransform* panelParent) {
  if (!panelParent) return;
  // Back to the centre first, so the move starts from there even when an earlier zoom left the
  // panel elsewhere.
  panelParent->SetAnchoredPosition({0, 0});
  engine::DOScale(panelParent, engine::Vector3{PainleAmplifyScale, PainleAmplifyScale, PainleAmplifyScale},
                  m_PanelMoveTimes);
  engine::Vector2 pointer;
  if (engine::EventSystem* events = engine::EventSystem::current()) pointer = events->pointerPosition();
  const engine::Vector2 screen{static_cast<float>(engine::Screen::width()),
                               static_cast<float>(engine::Screen::height())};
  // Pixel offsets are used as local units as they are.
  const engine::Vector2 m = ZoomOffset(screen, pointer, PainleAmplifyScale);
  engine::DOLocalMove(panelParent, {m.x, m.y, 0}, m_PanelMoveTimes);
}

void PopMgr::ZoomBack(bool restorePostEffect) {
  if (engine::RectTransform* holder = m_PopScaleTrans()) holder->SetLocalScale({1, 1, 1});
  engine::RectTransform* target = m_PanelParent();
  if (!target) return;
  engine::DOLocalMove(target, {0, 0, 0}, m_PanelMoveTimes);
  engine::Tween scale = engine::DOScale(target, 1.0f, m_PanelMoveTimes);
  // The main background's camera effect comes back once the view rests again.
  if (restorePostEffect) scale.OnComplete([] { RestoreMainPostEffect(); });
}

// Dead references at the top of the stack are dropped until a live pop-up is found; that one goes
// through the other ClosePop.
void PopMgr::ClosePop(bool isnow) {
  PopBase* last = nullptr;
  while (!m_OpenedPops.empty() && !(last = m_OpenedPops.back().Get())) m_OpenedPops.pop_back();
  if (!last) {
    HidePopMask();
    Log::w("========没有可关闭的pop了===========");
    return;
  }
  ClosePop(last, isnow);
}

void PopMgr::ClosePop(PopBase* popBase, bool isnow) {
  if (!popBase) return;
  engine::Ref<PopBase> ref(popBase);
  // Leaves the stack before anything else happens, so the test below sees only the others, and
  // ISInMainBg already answers true during the closing fade.
  std::erase_if(m_OpenedPops, [&](const engine::Ref<PopBase>& p) { return !p || p == ref; });
  // Every name it was opened under goes, so a later opening registers it again.
  std::erase_if(m_PopDic, [&](const auto& entry) { return !entry.second || entry.second == ref; });
  // Others are still open: with A and B open, closing B only hides B, and the zoom, the masks and
  // the blocked touches stay for A.
  if (!m_OpenedPops.empty()) {
    popBase->Close();
    return;
  }
  if (isnow) {
    CloseLast(popBase);
    return;
  }
  UIRoot* root = UIRoot::Instance();
  if (!root) {
    CloseLast(popBase);
    return;
  }
  root->ShowMissionTransion(0.4f, [this, ref] {
    // If the object was destroyed during the 0.4 s, the masks and the close button still have to
    // go.
    if (ref) CloseLast(ref.Get());
    else HidePopMask();
    if (UIRoot* r = UIRoot::Instance()) r->HideMissionTransion(0.4f);
  });
  root->BackToViewFade();
}

void PopMgr::PutAwayNoticeOf(PopBase* popBase) {
  if (UIRoot* root = UIRoot::Instance(); root && popBase) root->HideRoomTopShownSince(popBase->topShownAtOpen_);
}

PopBase* PopMgr::FrontPop() const {
  for (auto it = m_OpenedPops.rbegin(); it != m_OpenedPops.rend(); ++it)
    if (PopBase* pop = it->Get()) return pop;
  return nullptr;
}

void PopMgr::CloseLast(PopBase* popBase) {
  ZoomBack(true);
  popBase->Close();
  SwitchCurrentPanelTouch(true);
  HidePopMask();
}

void PopMgr::CloseAllPop() {
  // Walks a copy, so a Close that changes the stack cannot upset the loop.
  const auto open = m_OpenedPops;
  for (const auto& p : open)
    if (p) p->Close();
  m_OpenedPops.clear();
  m_PopDic.clear();
  m_BagPopDic.clear();
  HidePopMask();
}

void PopMgr::ClearAll() {
  HidePopMask();
  for (const auto& p : m_OpenedPops)
    if (p) engine::Destroy(p->gameObject());
  // Emptied before CloseAllPop, which therefore does not call Close on pop-ups that have just been
  // destroyed and is left with clearing the indexes.
  m_OpenedPops.clear();
  OpenedBagPop = nullptr;
  if (engine::RectTransform* parent = BagPopParent()) {
    const auto& children = parent->gameObject()->children();
    // Counts down, so a child taken out of the list does not shift those still to be visited.
    for (size_t i = children.size(); i-- > 0;) engine::Destroy(children[i]);
  }
  CloseAllPop();
  if (engine::RectTransform* holder = m_PopScaleTrans()) holder->SetLocalScale({1, 1, 1});
  if (engine::RectTransform* target = m_PanelParent()) {
    engine::DOLocalMove(target, {0, 0, 0}, m_PanelMoveTimes);
    engine::DOScale(target, 1.0f, m_PanelMoveTimes);
  }
}

void PopMgr::HidePopMask() {
  SetActive(m_CloseBtn(), false);
  if (UIRoot* r = UIRoot::Instance()) {
    SetActive(ObjectOf(r->m_PopMask), false);
    SetActive(ObjectOf(r->m_BagPopMask), false);
  }
}

void PopMgr::Homing() { ZoomBack(true); }

void PopMgr::InitScaleAction(engine::RectTransform* panelParent) {
  if (!panelParent) return;
  // Running tweens are finished first; otherwise they would write over the values set below.
  engine::Tweens::Complete(engine::TweenTarget(panelParent), false);
  panelParent->SetLocalScale({1, 1, 1});
  panelParent->SetAnchoredPosition({0, 0});
}

// ---- the bag pop-up ----

void PopMgr::ShowBagPops(engine::Vector2 /*Size*/) {
  SwitchCurrentPanelTouch(false);
  SetActive(BagPopClose(), true);
  if (UIRoot* r = UIRoot::Instance()) SetActive(ObjectOf(r->m_BagPopMask), true);
  if (m_BagPopScaleTweener.valid()) m_BagPopScaleTweener.Restart();
}

void PopMgr::OpenBagPop(const std::string& BagPopName) {
  if (PopBase* shown = OpenedBagPop.Get()) {
    // Asking for the item already shown changes nothing.
    if (shown->gameObject()->name() == BagPopName) return;
    // Close is called directly and not through CloseBagPop, so the mask and the blocked touches
    // stay for the pop-up that follows.
    shown->Close();
  }
  PopBase* pop = nullptr;
  auto it = m_BagPopDic.find(BagPopName);
  if (it != m_BagPopDic.end()) pop = it->second.Get();
  if (!pop) {
    // Removes an entry whose object is gone, so Register can store the new one under the name.
    m_BagPopDic.erase(BagPopName);
    const std::string bundle = UiLinks::Game::ChapterBundle("prefabs");
    std::shared_ptr<engine::Template> tmpl;
    if (AssetBundleManager* assets = AssetBundleManager::Instance())
      tmpl = assets->LoadAsset<engine::Template>(bundle, BagPopName);
    if (!tmpl) {
      Log::Fault(FaultKind::Template, "PopMgr", "no bag pop-up " + BagPopName + " in " + bundle);
      return;
    }
    engine::GameObject* go = tmpl->Instantiate(BagPopParent());
    auto* bagPop = go ? go->GetComponent<BagPopBase>() : nullptr;
    if (!bagPop) {
      Log::Fault(FaultKind::Template, "PopMgr", "the template " + BagPopName + " has no bag pop-up");
      if (go) engine::DestroyImmediate(go);
      return;
    }
    // Runs while the object is under the bag holder, which therefore becomes the parent Close
    // returns to. The name passed in becomes the item's name reported to the bag.
    bagPop->Init(std::vector<std::string>{BagPopName});
    // The object's name has to equal the item's, because the test at the top compares the two.
    go->SetName(BagPopName);
    pop = bagPop;
  }
  OpenPop(pop, BagPopName);
}

void PopMgr::CloseBagPop() {
  if (PopBase* shown = OpenedBagPop.Get()) {
    // Cleared before Close, so whatever Close calls already finds no bag pop-up open.
    OpenedBagPop = nullptr;
    shown->Close();
  }
  OpenedBagPop = nullptr;
  if (UIRoot* r = UIRoot::Instance()) SetActive(ObjectOf(r->m_BagPopMask), false);
  SetActive(BagPopClose(), false);
  // A scene pop-up is still open under the bag pop-up, so its camera effect and the blocked
  // touches stay.
  if (!m_OpenedPops.empty()) return;
  if (PostprocessMgr* effects = PostprocessMgr::m_Instance.Get()) effects->SwitchMainPostpro();
  SwitchCurrentPanelTouch(true);
}

void PopMgr::DestroyBagPop(const std::string& Name) {
  auto it = m_BagPopDic.find(Name);
  if (it == m_BagPopDic.end()) return;
  if (PopBase* pop = it->second.Get()) engine::Destroy(pop->gameObject());
  // With the entry gone, the next OpenBagPop for this name makes a fresh instance from the
  // template.
  m_BagPopDic.erase(it);
}
