/*
 * Runs the chapter's quick-travel map. The window loads the map template, fits it between the main
 * window's bars and moves the markers; the map holds the places, their covers and the temporary
 * limits. A tap on a place goes to the map's Btn_Click, which passes the pick to the window's
 * Select and remembers it for Btn_Move. The window's m_PanelIndex drives the forbid mark and the
 * map's own m_PanelIndex drives the move, so both are reset to -1 on opening.
 */
#include "menus/window_quick_move.h"

#include <algorithm>

#include "engine/templates/template.h"
#include "engine/tween/shortcuts.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "gamedata/data_mgr.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/mission_scene_base.h"
#include "ui/panel_base.h"
#include "ui/pop_mgr.h"
#include "ui/sound_manager.h"
#include "ui/screen_ready.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace {

void Effect() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect("button");
}

void Top(const char* id) {
  if (UIRoot* root = UIRoot::Instance()) root->ShowTop(id);
}

// An empty key counts as not done: a place with no Op stays locked, and a limit with no StartOp
// never applies.
bool Done(const std::string& key) { return !key.empty() && DataMgr::IsDo(key); }

Window_QuickMove* OpenMapWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? dynamic_cast<Window_QuickMove*>(wm->FindWindow(WindowName::Window_QuickMove)) : nullptr;
}

}  // namespace

// Reads the number after the first "_" of the open panel's object name, so a name ending in "_12"
// gives 12. The result is -1 when no mission or panel is open or no usable number follows.
int QuickMoveMap::CurrentPanelNumber() {
  MissionManager* missions = MissionManager::Instance();
  MissionBase* now = missions ? missions->m_MissionNow.Get() : nullptr;
  PanelBase* panel = now ? now->m_CurrentPanel.Get() : nullptr;
  if (!panel) return -1;
  const std::string name = panel->gameObject()->name();
  const size_t at = name.find('_');
  if (at == std::string::npos) return -1;
  using Quorvan::Core::NumberRule;
  const auto n = Quorvan::Core::NumberText::Read<int32_t>(
      std::string_view(name).substr(at + 1), NumberRule::LeadingSpaces | NumberRule::PlusSign | NumberRule::Prefix);
  // No integer right after the "_": a panel that matches no place.
  if (!n || *n < 0 || *n > 1000000) return -1;
  return *n;
}

void QuickMoveMap::Init() {
  m_panelDic.clear();
  // The key is the position in m_UnlockInfo, not the place's panel number.
  for (size_t i = 0; i < m_UnlockInfo.size(); ++i) m_panelDic[static_cast<int>(i)] = m_UnlockInfo[i];
  m_PanelIndex = -1;
}

void QuickMoveMap::RefreMap() {
  m_PanelIndex = -1;
  for (const LockPanel& cover : m_Locks) {
    const bool open = Done(cover.UnlockOp);
    if (cover.activeObj) cover.activeObj->SetActive(open);
    if (cover.unactiveObj) cover.unactiveObj->SetActive(!open);
  }
}

// Gives the position of the first place that has the open panel's number and a transform, or the
// origin when none matches.
engine::Vector3 QuickMoveMap::GetPlayerPos() const {
  const int now = CurrentPanelNumber();
  for (const QuickMoveUnlockInfo& place : m_UnlockInfo)
    if (place.Index == now && place.trans) return place.trans->localPosition();
  return {0, 0, 0};
}

engine::Vector3 QuickMoveMap::GetForbidPos() const {
  return m_ForbidTrans ? m_ForbidTrans->localPosition() : engine::Vector3{0, 0, 0};
}

// A limit blocks its panels from the moment StartOp is done until EndOp is done; with an empty
// EndOp it does not end. One active limit that lists the panel is enough.
bool QuickMoveMap::CheckLimit(int panel) const {
  Log::i("检查" + std::to_string(panel));
  for (const QuickMoveLimitInfo& limit : m_LimitInfos) {
    if (std::find(limit.indexs.begin(), limit.indexs.end(), panel) == limit.indexs.end()) continue;
    if (Done(limit.StartOp) && (limit.EndOp.empty() || !Done(limit.EndOp))) return true;
  }
  return false;
}

// Several places may share a panel number; one of them with its Op done opens the panel.
bool QuickMoveMap::CheckMove(int panel) const {
  for (const QuickMoveUnlockInfo& place : m_UnlockInfo)
    if (place.Index == panel && Done(place.Op)) return true;
  return false;
}

// `index` is a position in m_UnlockInfo; the panel number is that place's Index.
void QuickMoveMap::Btn_Click(int index) {
  Effect();
  if (index < 0 || static_cast<size_t>(index) >= m_UnlockInfo.size()) {
    Log::Fault(FaultKind::Template, "QuickMoveMap", "no place " + std::to_string(index));
    return;
  }
  const QuickMoveUnlockInfo& place = m_UnlockInfo[static_cast<size_t>(index)];
  const int now = CurrentPanelNumber();
  // The player already stands in this place's group, so the tap changes nothing and an earlier
  // pick stays.
  if (std::find(place.Placegroup.begin(), place.Placegroup.end(), now) != place.Placegroup.end()) return;
  const bool islimit = CheckLimit(place.Index);
  // A limited place is still selected, so that the forbid mark can show and Btn_Move can give the
  // reason.
  if (Window_QuickMove* window = OpenMapWindow())
    window->Select(place.trans ? place.trans->localPosition() : engine::Vector3{0, 0, 0}, place.Index, islimit);
  m_PanelIndex = place.Index;
  // The place picked is decoded while the player reaches for the go button.
  if (!islimit) ScreenReady::PrefetchPanel(place.Index);
}

// The first check that fails picks the message: nothing picked, already there, limited, then
// locked. A place both limited and locked therefore shows "178", not "177". The limit is worked
// out again here rather than taken from the tap.
void QuickMoveMap::Btn_Move() {
  if (m_PanelIndex < 0) {
    Effect();
    Top("176");
    return;
  }
  if (m_PanelIndex == CurrentPanelNumber()) {
    Top("175");
    Effect();
    return;
  }
  if (CheckLimit(m_PanelIndex)) {
    Top("178");
    Effect();
    return;
  }
  if (!CheckMove(m_PanelIndex)) {
    Top("177");
    Effect();
    return;
  }
  // Copied before the pops and the window close, so the target no longer depends on m_PanelIndex.
  const int panel = m_PanelIndex;
  if (PopMgr* pops = PopMgr::Instance()) {
    pops->CloseBagPop();
    pops->CloseAllPop();
    pops->Homing();
  }
  if (WindowManager* wm = WindowManager::Instance()) wm->CloseWindow(WindowName::Window_QuickMove, false);
  MissionManager* missions = MissionManager::Instance();
  // A scene open over the panels (the cellar) is left as its own back arrow leaves it, or the
  // new panel would open behind it.
  if (MissionSceneBase* over = missions ? missions->NowOpenScene.Get() : nullptr; over && over->IsOpen) over->Close();
  if (MissionBase* now = missions ? missions->m_MissionNow.Get() : nullptr) now->Btn_NextMPanel(panel);
}

void Window_QuickMove::Init(WindowName Name) {
  WindowBase::Init(Name);
  InitMap();
  m_PanelIndex = -1;
}

void Window_QuickMove::InitMap() {
  // Children go from last to first, because immediate destruction shrinks the list and a rising
  // index would skip some.
  if (engine::RectTransform* container = m_Container.Get())
    for (int i = container->childCount() - 1; i >= 0; --i)
      engine::DestroyImmediate(container->GetChild(i)->gameObject());
  // Cleared before loading, so a failed load leaves null, which RefreIcon and CheckForbid test
  // for.
  m_QuickMove = nullptr;
  // Chapter 3 loads "Mission3QuickMove".
  const std::string name = "Mission" + std::to_string(DataMgr::NowChapter()) + "QuickMove";
  AssetBundleManager* assets = AssetBundleManager::Instance();
  auto tmpl =
      assets ? assets->LoadAsset<engine::Template>(MissionManager::LoadNowChapterAsset("prefabs"), name) : nullptr;
  engine::GameObject* go = tmpl ? tmpl->Instantiate(m_Container.Get()) : nullptr;
  QuickMoveMap* map = go ? go->GetComponent<QuickMoveMap>() : nullptr;
  if (!map) {
    Log::Fault(FaultKind::Template, "Window_QuickMove", "no map " + name);
    return;
  }
  m_QuickMove = map;
  map->Init();
  m_ForbidPos = map->GetForbidPos();
}

// Places the marker and swings it between at.y and at.y + 10 without end, 0.33 s each way. The old
// tween is killed before the position is set, or it would go on pulling the marker to its former
// height.
void Window_QuickMove::Bob(engine::RectTransform* marker, engine::Vector3 at) {
  if (!marker) return;
  engine::Tweens::Kill(engine::TweenTarget(marker));
  marker->SetLocalPosition(at);
  engine::DOLocalMoveY(marker, at.y + 10.0f, 0.33f).SetLoops(-1, engine::LoopType::Yoyo);
}

namespace {
// The rectangle of `go` in world space, as x0, y0, x1, y1.
struct WorldBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
WorldBox WorldBoxOf(engine::GameObject* go) {
  engine::Vector3 corners[4];
  engine::RectTransform::Of(go)->GetWorldCorners(corners);
  // Starts from one corner and widens over the four, so x0 and y0 are the smallest values whatever
  // order the corners come in.
  WorldBox b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const engine::Vector3& c : corners)
    b.x0 = std::min(b.x0, c.x), b.y0 = std::min(b.y0, c.y), b.x1 = std::max(b.x1, c.x), b.y1 = std::max(b.y1, c.y);
  return b;
}
// What is left between the map and the bars above and below it (the phone button's light included).
constexpr float kBarGap = 16;
}  // namespace

// Scales and shifts Bg into the space between the bars. Example: the screen spans y 0 to 1000 in
// the world and is 2000 units high, so perUnit is 0.5. With bars ending at 900 and 140, room is
// 760 / 0.5 - 32 = 1488; a Bg 1860 high gets scale 0.8, if its width fits, and moves up by (520 -
// 500) / 0.5 = 40.
void Window_QuickMove::FitBetweenTheBars() {
  engine::GameObject* bgObject = gameObject()->FindChild("Bg");
  WindowManager* windows = WindowManager::Instance();
  WindowBase* main = windows ? windows->FindWindow(WindowName::Window_Main) : nullptr;
  if (!bgObject || !main) return;
  engine::RectTransform* bg = engine::RectTransform::Of(bgObject);
  engine::RectTransform* self = engine::RectTransform::Of(gameObject());
  const WorldBox screen = WorldBoxOf(gameObject());
  // The bars belong to another window, so edges are compared in world space and turned back into
  // this window's units by this factor.
  const float perUnit = self->rect().height > 0 ? (screen.y1 - screen.y0) / self->rect().height : 0;
  if (perUnit <= 0) return;
  // The gold bar and the map button above, the phone and hint buttons below, each whole in view.
  float top = screen.y1, bottom = screen.y0;
  for (const char* name : {"Gold", "MapBtn"})
    if (engine::GameObject* bar = main->gameObject()->FindChild(name)) top = std::min(top, WorldBoxOf(bar).y0);
  for (const char* name : {"PhoneBtn", "HintBtn"})
    if (engine::GameObject* button = main->gameObject()->FindChild(name))
      bottom = std::max(bottom, WorldBoxOf(button).y1);
  const float room = (top - bottom) / perUnit - 2 * kBarGap;
  const engine::Rect size = bg->rect();
  if (size.height <= 0 || size.width <= 0 || room <= 0) return;
  // The limit of 1 means a small map is not enlarged.
  const float scale = std::min({1.0f, room / size.height, self->rect().width / size.width});
  bg->SetLocalScale({scale, scale, 1});
  const float middle = ((top + bottom) / 2 - (screen.y0 + screen.y1) / 2) / perUnit;
  bg->SetAnchoredPosition({bg->anchoredPosition().x, middle});
}

void Window_QuickMove::Open() {
  WindowBase::Open();
  FitBetweenTheBars();
  // Cleared before CheckForbid so the mark starts hidden; RefreIcon clears the map's own pick
  // through RefreMap.
  m_PanelIndex = -1;
  isLimit = false;
  if (m_Cursor) m_Cursor->gameObject()->SetActive(false);
  RefreIcon();
  CheckForbid();
}

void Window_QuickMove::RefreIcon() {
  QuickMoveMap* map = m_QuickMove.Get();
  if (!map) return;
  map->RefreMap();
  Bob(m_PlayerCursor.Get(), map->GetPlayerPos());
}

void Window_QuickMove::Select(engine::Vector3 position, int index, bool islimit) {
  m_PanelIndex = index;
  m_PointerPos = position;
  if (m_Cursor) m_Cursor->gameObject()->SetActive(true);
  Bob(m_Cursor.Get(), position);
  // Must be set before CheckForbid, which reads it together with m_PanelIndex.
  isLimit = islimit;
  CheckForbid();
}

// The mark has one fixed spot, taken from the map when it was loaded. It shows while the picked
// place is locked or limited and is hidden with no pick or no map.
void Window_QuickMove::CheckForbid() {
  engine::Image* mark = m_ForbidImg.Get();
  if (!mark) return;
  if (auto* rect = engine::RectTransform::Of(mark->gameObject())) rect->SetLocalPosition(m_ForbidPos);
  QuickMoveMap* map = m_QuickMove.Get();
  const bool forbidden = m_PanelIndex >= 0 && map && (!map->CheckMove(m_PanelIndex) || isLimit);
  mark->gameObject()->SetActive(forbidden);
}

void Window_QuickMove::QuickMoveFail() { Top("175"); }

void Window_QuickMove::Close() {
  WindowBase::Close();
  // The Bob tweens loop without end, so they are stopped here; RefreIcon and Select start them
  // again after the next opening.
  if (m_PlayerCursor) engine::Tweens::Kill(engine::TweenTarget(m_PlayerCursor.Get()));
  if (m_Cursor) engine::Tweens::Kill(engine::TweenTarget(m_Cursor.Get()));
}

QUORVAN_COMPONENT(QuickMoveMap, engine::Behaviour, FIELD(m_Locks), FIELD(m_UnlockInfo), FIELD(m_ForbidTrans),
                  FIELD(m_LimitInfos), METHOD(Btn_Click), METHOD(Btn_Move));
QUORVAN_COMPONENT(Window_QuickMove, WindowBase, FIELD(m_PlayerCursor), FIELD(m_Cursor), FIELD(m_Container),
                  FIELD(m_ForbidImg), METHOD(QuickMoveFail));
