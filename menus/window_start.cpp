/*
 * Runs the title screen: it opens with its pictures reset and a blinking start text, and leads
 * into the current chapter, the chapter review, the store or the deletion of data. Open also
 * stores the build's chapter count and marks passed chapters as unlocked, settings that the review
 * window reads later. A start goes through AnimEffect, which covers the screen and then runs the
 * action it was given. The review window borrows the same method for its own starts.
 */
#include "menus/window_start.h"

#include <utility>

#include "compliance/authentication_flow.h"
#include "engine/tween/shortcuts.h"
#include "foundation/delay_call_action.h"
#include "foundation/engine_extensions.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "menus/window_cw.h"
#include "menus/window_notice.h"
#include "platform/ads/show_ad_manager.h"
#include "platform/time/get_server_time.h"
#include "scenes/mission_manager.h"
#include "scenes/scene_links.h"
#include "ui/postprocess_mgr.h"
#include "ui/sound_manager.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace {

void Effect(const std::string& name) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(name);
}

void SetUsable(engine::GameObject* go, bool usable) {
  if (!go) return;
  if (auto* button = go->GetComponent<engine::Button>()) button->SetInteractable(usable);
}

int IntSetting(const std::string& key, const char* defaultText) {
  return EngineExtensions::ToInt(GameDataManager::GetSetttingData(key, defaultText), 0);
}

}  // namespace

Window_Start* Window_Start::OpenWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? wm->OpenWindow<Window_Start>(WindowName::Window_Start) : nullptr;
}

// Its address is assigned to SceneLinks::CloseTitle at the end of the file, so it has to stay
// static and without parameters.
void Window_Start::CloseWindow() {
  if (WindowManager* wm = WindowManager::Instance()) wm->CloseWindow(WindowName::Window_Start, false);
}

void Window_Start::Init(WindowName Name) { WindowBase::Init(Name); }

void Window_Start::Open() {
  WindowBase::Open();
  engine::LogInfo("Title window open");
  // Btn_Start compares this value with the current chapter, and the review's RefreList limits its
  // pictures by it.
  GameDataManager::SaveSetting("ChapterNum", std::to_string(ChapterNum));
  // From here the traces of AnimEffect are undone: the opaque door, the dark fog, the disabled
  // button and the enlarged, shifted background. A window closed without being destroyed would
  // otherwise reopen in that state.
  if (engine::Image* door = m_Door.Get()) door->color = engine::Color{1, 1, 1, 0};
  if (engine::Image* fog = m_Fog.Get()) {
    fog->color = engine::Color{0, 0, 0, 0};
    // A fully transparent image still catches touches while it is a raycast target, so the fog
    // would cover the buttons unseen.
    fog->raycastTarget = false;
  }
  SetUsable(m_CloseObj.Get(), true);
  if (engine::RectTransform* bg = m_MainBg.Get()) {
    bg->SetLocalScale({1, 1, 1});
    bg->SetLocalPosition({0, 0, 0});
  }
  UnlockReview();
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(std::string("BGM_001"));
  RefreshLanguage();
  // One blink at a time, also when the window is opened while it shows.
  StopCoroutine(m_Blink);
  // Stopping the coroutine does not end a colour tween it has already started, and that one would
  // work against the new blink.
  if (engine::Text* text = m_StartText.Get()) engine::Tweens::Kill(engine::TweenTarget(text));
  m_Blink = StartCoroutine(StartTextBlink());
}

// Each fade takes 0.75 s and each wait 1 s, so the text rests for a quarter of a second at both
// ends and a full blink lasts 2 s. The loop runs until the coroutine is stopped.
engine::Routine Window_Start::StartTextBlink() {
  for (;;) {
    // Transparent white: fading toward black would pass through the grey of a disabled label.
    if (engine::Text* text = m_StartText.Get()) engine::DOColor(text, engine::Color{1, 1, 1, 0}, 0.75f);
    co_await engine::WaitSeconds(1.0);
    if (engine::Text* text = m_StartText.Get()) engine::DOColor(text, engine::Color::white(), 0.75f);
    co_await engine::WaitSeconds(1.0);
  }
}

void Window_Start::RefreshLanguage() {
  if (m_StartText) Extension::SetText(m_StartText.Get(), "136");
  if (m_DeleteText) Extension::SetText(m_DeleteText.Get(), "139");
  if (m_ReviewText) Extension::SetText(m_ReviewText.Get(), "138");
}

// Gives the review its work: CheckLock there animates the chapters that are set to "1" here. With
// current chapter 3, chapters 1 and 2 are marked; below 2 nothing is passed and the review button
// is hidden.
void Window_Start::UnlockReview() {
  const int now = DataMgr::NowChapter();
  if (now < 2) {
    if (m_ReviewBtn) m_ReviewBtn->SetActive(false);
    return;
  }
  if (m_ReviewBtn) m_ReviewBtn->SetActive(true);
  for (int i = 1; i < now; ++i) {
    const std::string n = std::to_string(i);
    // 1: unlocked, 2: its unlock already shown by the review; neither goes back.
    if (IntSetting("UnlockChapter" + n, "-1") > 0) continue;
    GameDataManager::SaveSetting("UnlockChapter" + n, "1");
    GameDataManager::SaveSetting("CompletedChapter" + n, "1");
  }
}

void Window_Start::Btn_Start() {
  // Both a network connection and a received server time are required. Lacking either, the player
  // gets the connection dialog and no chapter starts.
  if (!Q_SDK::GetServerTime::HaveNetWork || !Q_SDK::GetServerTime::IsGetServerTime()) {
    if (Window_CW* cw = Window_CW::OpenWindow()) cw->ShowConFall();
    return;
  }
  // With ChapterNum 2, chapter 2 can still be started, while a current chapter of 3 leads to the
  // notice.
  if (IntSetting("ChapterNum", "0") < DataMgr::NowChapter()) {
    // Every chapter of the build is done.
    if (UIRoot* root = UIRoot::Instance()) {
      root->ShowBlack(0.5f, [] {
        if (UIRoot* r = UIRoot::Instance()) r->HideBlack(0.5f);
        Window_Notice::OpenNoticePage("130");
      });
    }
    return;
  }
  Effect("sound_149");
  // Captures nothing, because its first step closes this very window; what follows goes through
  // the managers' instances.
  AnimEffect([] {
    if (WindowManager* wm = WindowManager::Instance()) {
      wm->CloseWindow(WindowName::Window_Start, true);
      wm->CloseWindow(WindowName::Window_Review, true);
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PauseBGM();
    if (MissionManager* missions = MissionManager::Instance())
      missions->StartMission(DataMgr::NowChapter(), false, 1.0f);
  });
}

// The door fades in over 0.4 s. At 0.5 s the background starts to grow and the fog to darken, and
// act runs when the fog is done, at about 1.2 s, shortly before the 0.8 s zoom would end.
void Window_Start::AnimEffect(std::function<void()> act) {
  // Disabled at once, so that a second press during the animation cannot start another one.
  SetUsable(m_CloseObj.Get(), false);
  SetUsable(m_ReviewBtn.Get(), false);
  if (engine::Image* door = m_Door.Get()) engine::DOFade(door, 1.0f, 0.4f);
  Q_SDK::DelayCallAction* runner = Q_SDK::DelayCallAction::Instance();
  if (!runner) return;
  runner->DelayStart(0.5f, [self = engine::Ref<Window_Start>(this), act = std::move(act)]() mutable {
    // If the window has gone during the half second, the animation and its action are both
    // dropped.
    if (!self) return;
    if (engine::RectTransform* bg = self->m_MainBg.Get()) {
      engine::DOScale(bg, engine::Vector3{1.8f, 1.8f, 1.0f}, 0.8f);
      engine::DOLocalMove(bg, engine::Vector3{0, 220, 0}, 0.8f).SetEase(engine::Ease::Linear);
    }
    engine::Image* fog = self->m_Fog.Get();
    // The action hangs on the end of the fog's fade, so without a fog image it is run directly.
    if (!fog) {
      if (act) act();
      return;
    }
    fog->raycastTarget = true;
    engine::DOFade(fog, 0.95f, 0.7f).OnComplete([act = std::move(act)] {
      if (act) act();
    });
  });
}

void Window_Start::SkipGuide() { StoreGuideKeys(m_GuideStr); }

// Needs no window: the delete dialog's callback passes its own copy of the keys.
void Window_Start::StoreGuideKeys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) GameDataManager::SaveSetting(key, "1");
}

void Window_Start::Btn_UnlockDeleteData() {
  // Counting from 0, three clicks raise the number to 3 and the fourth shows the delete button.
  // The count is not reset here.
  if (UnlockClickNum > 2) {
    if (m_DeleteDataBtn) m_DeleteDataBtn->SetActive(true);
  } else {
    ++UnlockClickNum;
  }
}

void Window_Start::Btn_DeleteCurrentData() {
  Effect(engine::EnumToString(SoundName::button));
  Window_CW* cw = Window_CW::OpenWindow();
  if (!cw) return;
  // The keys are copied into the callback so that it does not depend on this window. They are
  // stored after the clearing, which would otherwise be able to wipe them.
  cw->ShowDeleteData([keys = m_GuideStr] {
    if (ShowAdManager* ads = ShowAdManager::Instance()) ads->ShowAd("DeleteData");
    GameDataManager::ClearMissionDatas(DataMgr::NowChapter());
    StoreGuideKeys(keys);
  });
}

void Window_Start::Btn_ReviewWindow() {
  Effect(engine::EnumToString(SoundName::button));
  WindowManager* wm = WindowManager::Instance();
  // Without a review window the blur would stay with nothing to lift it.
  if (!wm || !wm->OpenWindow(WindowName::Window_Review)) return;
  if (PostprocessMgr* post = PostprocessMgr::m_Instance.Get()) post->StartGauss(0.5f);
  Log::i("打开章节回顾窗口");
}

void Window_Start::Btn_AgeRemind() {
  Effect("button");
  Authentication_Flow::OpenAgeTip("");
}

void Window_Start::Btn_OpenStore() {
  if (WindowManager* wm = WindowManager::Instance()) wm->OpenWindow(WindowName::Window_Store);
}

QUORVAN_COMPONENT(Window_Start, WindowBase, FIELD(ChapterNum), FIELD(m_Door), FIELD(m_MainBg), FIELD(m_Fog),
                  FIELD(m_CloseObj), FIELD(m_StartText), FIELD(m_Title), FIELD(m_ReviewBtn), FIELD(m_ReviewText),
                  FIELD(m_DeleteText), FIELD(m_GuideStr), FIELD(m_DeleteDataBtn), FIELD(UnlockClickNum),
                  METHOD(Btn_Start), METHOD(Btn_ReviewWindow), METHOD(Btn_UnlockDeleteData),
                  METHOD(Btn_DeleteCurrentData), METHOD(Btn_AgeRemind), METHOD(Btn_OpenStore), METHOD(SkipGuide));

namespace {
// The mission manager closes the title when a chapter opens.
[[maybe_unused]] const bool kStartSceneCalls = (SceneLinks::CloseTitle = &Window_Start::CloseWindow, true);
}  // namespace
