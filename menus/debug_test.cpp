/*
 * Gives developers shortcuts into the game, plus a few small behaviours for trying out tweens,
 * text and paths. DebugTest's buttons change the saved data or open windows directly, and refresh
 * a window only if the window manager finds it. PhoneTest passes its calls on to the main window
 * or the phone's clue board, while PhoneCheck only logs numbers. The remaining behaviours act on
 * being enabled or on a key press and share no state with one another.
 */
#include "menus/debug_test.h"

#include <algorithm>

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "foundation/platform.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/tip_manager.h"
#include "menus/window_get_bag_item.h"
#include "menus/window_get_clue.h"
#include "menus/window_map.h"
#include "menus/window_notice.h"
#include "menus/window_tips.h"
#include "phone/phone_clue_window.h"
#include "phone/window_phone.h"
#include "platform/debug/quorvan_debug_panel.h"
#include "scenes/mission_manager.h"
#include "scenes/window_main.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

void DebugTest::Btn_OpenHidenMenu() {
  if (!Q_SDK::Platform::IsDebug()) return;
  m_CurrentTimes += 1;
  // With the default of 5 the fifth tap opens the menu. The count is not reset, so the menu stays
  // unlocked for this object.
  if (m_ClickTimes <= m_CurrentTimes) {
    if (m_DebugBtns) m_DebugBtns->SetActive(true);
    if (m_UnlockDebug) m_UnlockDebug->SetInteractable(false);
  }
}

void DebugTest::Btn_GetGold() {
  DataMgr::SetGold(DataMgr::Gold() + 10);
  WindowManager* wm = WindowManager::Instance();
  // A missing manager or a window of another type both end as null here; the gold is stored by
  // then, so only the refresh is left out.
  if (auto* main = wm ? dynamic_cast<Window_Main*>(wm->FindWindow(WindowName::Window_Main)) : nullptr)
    main->RefreGold();
}

void DebugTest::Btn_CompleteCurrentChapter() {
  if (MissionManager* missions = MissionManager::Instance()) missions->CompleteChapter();
}

void DebugTest::Btn_UnlockCurrentChapterTip() {
  // The unlocking is done first, so that an open tip book redraws with the new tips.
  if (TipManager* tips = TipManager::Instance()) tips->UnlockCurrentChapterAll();
  WindowManager* wm = WindowManager::Instance();
  if (auto* book = wm ? dynamic_cast<Window_Tips*>(wm->FindWindow(WindowName::Window_Tips)) : nullptr)
    book->RefreAlreadyTips();
}

void DebugTest::Btn_DeleteLast() { DataMgr::DeleteLast(); }
void DebugTest::Btn_DeletePhoneData() { GameDataManager::ClearAllPhone(); }
void DebugTest::Btn_DeleteClueData() { GameDataManager::ClearAllClue(); }

void DebugTest::Btn_ShowNoticePage() {
  UIRoot* root = UIRoot::Instance();
  if (!root) return;
  // The page is opened from the black screen's callback, and the black is then lifted over 0.3 s.
  // The root is fetched again there because it may have gone by the time the callback runs.
  root->ShowBlack(0.3f, [] {
    Window_Notice::OpenNoticePage("130");
    if (UIRoot* r = UIRoot::Instance()) r->HideBlack(0.3f);
  });
}

void DebugTest::Btn_OpenGetBagItem() { Window_GetBagItem::OpenWindow(); }
void DebugTest::Btn_OpenGetClue() { Window_GetClue::OpenWindow(); }
void DebugTest::Btn_OpenSceneMap() { Window_Map::OpenWindow(); }

void DebugPanel::Init() {
  Q_SDK::QuorvanDebugPanel::AddBtn("测试1", [] { Log::e("测试测试测试"); });
  Q_SDK::QuorvanDebugPanel::AddBtn("测试2", [] { Log::e("测试测试测试22"); });
}

void PhoneTest::AddOneChats(const std::string& ParID) {
  // Does nothing while there is no main window, like the two methods below.
  if (Window_Main* main = Bag()) main->GetPhoneChat(ParID, true, "", true);
}
void PhoneTest::AddOneMail(const std::string& name) {
  if (Window_Main* main = Bag()) main->GetMail(name);
}
void PhoneTest::AddClue(const std::string& name) {
  if (Window_Main* main = Bag()) main->GetPhoneClue(name, true, true);
}
void PhoneTest::AddInference(const std::string& name) {
  // Needs the phone itself rather than the main window: without a phone, or a clue board on it,
  // nothing is granted.
  Window_Phone* phone = Window_Phone::Instance();
  if (PhoneClueWindow* board = phone ? phone->m_PhoneClueWindow.Get() : nullptr) board->AddInference(name, true);
}

void PhoneCheck::Start() {
  WindowManager* wm = WindowManager::Instance();
  // Looked up once. If the main window is not found now, `main` stays null and Btn_CheckNum uses
  // the phone's own instance instead.
  main = wm ? wm->GetWindow<Window_Main>(WindowName::Window_Main) : nullptr;
}

void PhoneCheck::Btn_CheckNum() {
  // The phone of the main window found at start, else the phone in use.
  Window_Phone* phone = main ? main->m_Phone.As<Window_Phone>() : Window_Phone::Instance();
  // The first number is the phone window's own count, 0 when there is no phone. The next ones come
  // from the game data, for the current chapter and for chapter 1, so a difference between the
  // first two shows a window out of step with the data.
  Log::i("1MaxNumIs" + std::to_string(phone ? phone->m_CurrentMaxClues : 0));
  Log::i("NowChapterIs" + std::to_string(DataMgr::NowChapter()));
  Log::i("2MaxNumIs" + std::to_string(GameDataManager::GetCurrentMaxClues(DataMgr::NowChapter())));
  Log::i("3MaxNumIs" + std::to_string(GameDataManager::GetCurrentMaxClues(1)));
}

void DGTest::Awake() {
  s = engine::Tweens::NewSequence();
  // Automatic killing is off so that the sequence can be kept and played again, and the pause
  // keeps it from starting by itself. The two tweens below are treated alike and are not added to
  // the sequence.
  s.SetAutoKill(false).Pause();
  engine::Image* img = m_Img.Get();
  // Without an image t1 and t2 stay as they were constructed; only the sequence exists.
  if (!img) return;
  t1 = engine::DOLocalMove(img->gameObject()->transform(), {100, 100, 0}, 0.5f).SetEase(engine::Ease::InQuad);
  t1.SetAutoKill(false).Pause();
  t2 = engine::DOLocalRotate(img->gameObject()->transform(), {0, 0, 100}, 0.5f).SetEase(engine::Ease::InQuad);
  t2.SetAutoKill(false).Pause();
}

void TextTest::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::T)) return;
  if (engine::Text* text = m_Text.Get()) engine::DOText(text, kLine, 5.0f, true);
}

void CirTest::OnEnable() {
  m_Test = engine::RectTransform::Of(gameObject());
  // Cleared first, since the component can be enabled repeatedly and the points would otherwise
  // pile up.
  m_Path.clear();
  for (const auto& point : m_PathTrans) {
    // Unset points are dropped before the path is cut: from unset, A, B, C the full path is A, B,
    // C and the short one A, B.
    if (!point) continue;
    const engine::Vector2 p = point->anchoredPosition();
    m_Path.push_back({p.x, p.y, 0});
  }
  // The minimum keeps the range inside m_Path when fewer than two points are set; with one point
  // the short path has one.
  m_Path2.assign(m_Path.begin(), m_Path.begin() + std::min<size_t>(2, m_Path.size()));
}

void CirTest::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::A)) return;
  // Logged before m_Test is checked, so the line shows that the key arrived even when nothing
  // moves.
  Log::i("动啊");
  // The engine's path is Catmull-Rom through every axis.
  if (engine::RectTransform* test = m_Test.Get()) engine::DOPath(test, m_Path2, 0.2f);
}

void AbleTest::OnEnable() { Log::i(gameObject()->name() + "已经激活!!!!!"); }

QUORVAN_COMPONENT(DebugTest, engine::Behaviour, FIELD(m_ClickTimes), FIELD(m_DebugBtns), FIELD(m_UnlockDebug),
                  METHOD(Btn_OpenHidenMenu), METHOD(Btn_GetGold), METHOD(Btn_CompleteCurrentChapter),
                  METHOD(Btn_UnlockCurrentChapterTip), METHOD(Btn_DeleteLast), METHOD(Btn_DeletePhoneData),
                  METHOD(Btn_DeleteClueData), METHOD(Btn_ShowNoticePage), METHOD(Btn_OpenGetBagItem),
                  METHOD(Btn_OpenGetClue), METHOD(Btn_OpenSceneMap));
QUORVAN_COMPONENT(PhoneTest, GameBase, METHOD(AddOneChats), METHOD(AddOneMail), METHOD(AddClue), METHOD(AddInference));
// `main` is not among the registered fields; Start fills it.
QUORVAN_COMPONENT(PhoneCheck, engine::Behaviour, METHOD(Btn_CheckNum));
QUORVAN_COMPONENT(DGTest, engine::Behaviour, FIELD(m_Img));
QUORVAN_COMPONENT(TextTest, engine::Behaviour, FIELD(m_Text));
QUORVAN_COMPONENT(CirTest, engine::Behaviour, FIELD(m_Test), FIELD(m_PathTrans), FIELD(m_Path), FIELD(m_Path2));
QUORVAN_COMPONENT(AbleTest, engine::Behaviour);
QUORVAN_COMPONENT(aaa, engine::Behaviour);
