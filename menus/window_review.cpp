/*
 * Shows the chapters as buttons, lets the player pick one, and starts it through the title
 * window's animation. Init prepares per-button material copies and padlock sequences. Open then
 * puts every button back to locked and lets CheckLock decide from the "UnlockChapter{n}" settings
 * which ones open at once and which play UnlockAnim. Both ways end in ShowDes, which runs two
 * coroutines: one drives the summary text, the other clears the button fog. Touch is blocked while
 * these reveals run and is given back by the last step of ShowBtnAnim.
 */
#include "menus/window_review.h"

#include "menus/menu_helpers.h"
#include <string>
#include <utility>

#include "engine/tween/shortcuts.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/engine_extensions.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "menus/window_cw.h"
#include "menus/window_start.h"
#include "scenes/mission_manager.h"
#include "ui/postprocess_mgr.h"
#include "ui/sound_manager.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace {

const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

void SetShown(engine::Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}

// A null material is accepted here and in SetProgress, because OwnMaterial returns null for a
// graphic that is not set.
void SetBoth(const std::shared_ptr<engine::Material>& mat, float value) {
  if (!mat) return;
  mat->SetFloat("_Progress", value);
  mat->SetFloat("_Alpha", value);
}

void SetProgress(const std::shared_ptr<engine::Material>& mat, float value) {
  if (mat) mat->SetFloat("_Progress", value);
}

// The graphic's own copy of its material, so that buttons sharing one template material
// dissolve on their own.
std::shared_ptr<engine::Material> OwnMaterial(engine::Graphic* g) {
  // A material that is already an instance is returned as it is, so asking twice for the same
  // graphic yields the same copy.
  if (!g) return nullptr;
  if (!g->material) g->material = engine::Material::Create(g->gameObject()->name() + " fog", "UI/Dissolve");
  else if (!g->material->isInstance()) g->material = engine::Material::Instantiate(*g->material);
  return g->material;
}

int SettingInt(const std::string& key, const char* defaultText, int fallback) {
  return EngineExtensions::ToInt(GameDataManager::GetSetttingData(key, defaultText), fallback);
}

}  // namespace

// The button sits on the picture's object. An index past the end or a missing picture gives null,
// so callers test the result instead of checking the range first.
engine::Button* Window_Review::ChapterButton(size_t index) const {
  engine::Image* img = index < m_Reviews.size() ? m_Reviews[index].m_Img.Get() : nullptr;
  return img ? img->gameObject()->GetComponent<engine::Button>() : nullptr;
}

void Window_Review::Init(WindowName Name) {
  WindowBase::Init(Name);
  m_TextMat = OwnMaterial(m_Des.Get());
  m_ReviewFogMat = OwnMaterial(m_ReviewFog.Get());
  m_ContinueFogMat = OwnMaterial(m_ContinueFog.Get());
  // Both lists get one entry per chapter button, so that one index fits m_Reviews, the fog
  // materials and the sequences alike.
  m_ChapterFogMat.assign(m_Reviews.size(), nullptr);
  m_Seqs.assign(m_Reviews.size(), engine::Sequence());
  m_SelectIndex = 0;
  engine::Ref<Window_Review> self(this);
  for (size_t j = 0; j < m_Reviews.size(); ++j) {
    if (engine::Button* button = ChapterButton(j)) {
      button->SetInteractable(false);
      const int index = static_cast<int>(j);
      button->onClick.AddListener(engine::Ref<engine::Object>(this), [self, index] {
        if (self) self->Btn_Click(index);
      });
    }
  }
  // The time of the curve's last key is the length of both fog fades, in UnlockAnim and in
  // ShowBtnAnim; editing the curve changes how long touch stays blocked.
  m_BtnAnimTime = m_BtnFogCurve.lastTime();
  for (size_t j = 0; j < m_Reviews.size(); ++j) {
    m_ChapterFogMat[j] = OwnMaterial(m_Reviews[j].m_Fog.Get());
    SetBoth(m_ChapterFogMat[j], 1.0f);
  }
  for (size_t j = 0; j < m_Reviews.size(); ++j) {
    engine::Image* lock = m_Reviews[j].m_Lock.Get();
    if (!lock) continue;
    engine::RectTransform* rect = engine::RectTransform::Of(lock->gameObject());
    const float dropTo = rect ? rect->anchoredPosition().y - 70.0f : 0.0f;
    engine::Ref<engine::Image> lockRef(lock);
    // Tilt from 0.5 to 0.8 s, fall from 0.8 to 1.3 s, fade from 1.0 to 1.3 s. UnlockAnim waits the
    // same 1.3 s before it clears the fog, so the two must be changed together.
    engine::Sequence seq = engine::Tweens::NewSequence();
    seq.Insert(0.5f, engine::DOLocalRotate(lock->gameObject()->transform(), {0, 0, 20}, 0.3f));
    seq.Insert(0.8f, engine::DOLocalMoveY(lock->gameObject()->transform(), dropTo, 0.5f));
    seq.Insert(1.0f, engine::DOFade(lock, 0.0f, 0.3f));
    seq.AppendCallback([lockRef] {
      if (lockRef) lockRef->gameObject()->SetActive(false);
    });
    // Built once and kept paused. Without SetAutoKill(false) the sequence would be discarded after
    // its first run and UnlockAnim could not restart it.
    seq.SetAutoKill(false).SetTarget(engine::TweenTarget(this)).Pause();
    m_Seqs[j] = seq;
  }
}

void Window_Review::Open() {
  WindowBase::Open();
  // The order matters: everything is locked first, then CheckLock reopens what the settings allow.
  // When CheckLock starts an animation, ShowDes is left to that animation's end, otherwise the
  // summary would appear during it.
  lockNow();
  InitMat();
  Extension::SetText(m_ReviewBtnText.Get(), "138");
  Extension::SetText(m_ContinueBtnText.Get(), "137");
  RefreList();
  if (!CheckLock()) ShowDes();
}

void Window_Review::lockNow() {
  for (size_t j = 0; j < m_Reviews.size(); ++j) {
    if (engine::Button* button = ChapterButton(j)) button->SetInteractable(false);
    if (engine::Image* lock = m_Reviews[j].m_Lock.Get()) {
      lock->gameObject()->SetActive(true);
      // The unlock sequence fades the padlock to alpha 0, so activating the object alone would
      // leave it invisible.
      lock->color = engine::Color::white();
    }
    SetShown(m_Reviews[j].m_Fog.Get(), true);
    SetBoth(j < m_ChapterFogMat.size() ? m_ChapterFogMat[j] : nullptr, 1.0f);
  }
}

// Start values of the reveals: button fog at full progress, summary text at zero. ShowBtnAnim and
// ShowDesAnim take over from here with their curves.
void Window_Review::InitMat() {
  SetProgress(m_ContinueFogMat, 1.0f);
  SetProgress(m_ReviewFogMat, 1.0f);
  SetBoth(m_TextMat, 0.0f);
}

void Window_Review::RefreList() {
  const int c = SettingInt("ChapterNum", "0", 0);
  for (size_t i = 0; i < m_Reviews.size() && i < 6; ++i) {
    if (engine::Text* text = m_Reviews[i].m_Text.Get()) text->SetText(std::to_string(i + 1));
    if (engine::Image* img = m_Reviews[i].m_Img.Get()) img->color = kGrey;
  }
  // Within the six buttons, whatever the chapter counts say.
  for (int j = 0; j < DataMgr::NowChapter() - 1 && j <= c && j < static_cast<int>(m_Reviews.size()); ++j) {
    // Only chapters below the current one get a picture, and at most ChapterNum + 1 of them. With
    // current chapter 4 and ChapterNum 2, j runs over 0, 1 and 2 and loads Review_Pic1 to
    // Review_Pic3.
    engine::Image* img = m_Reviews[static_cast<size_t>(j)].m_Img.Get();
    if (!img) continue;
    img->color = kGrey;
    img->sprite = AssetBundleManager::GetSprite("Review_Pic" + std::to_string(j + 1));
  }
  // Comes last because the loops above turn the buttons grey, the selected one included. The
  // selection is kept from the previous opening.
  if (m_SelectIndex >= 0 && static_cast<size_t>(m_SelectIndex) < m_Reviews.size())
    if (engine::Image* img = m_Reviews[static_cast<size_t>(m_SelectIndex)].m_Img.Get())
      img->color = engine::Color::white();
}

// Takes the chapter number counted from 1. The value 1 means unlocked but not yet shown, 2 means
// the animation has been played, and anything else leaves the chapter locked.
int Window_Review::CheckChapterLock(int index) { return SettingInt("UnlockChapter" + std::to_string(index), "-1", -1); }

void Window_Review::UnlockNow(const std::vector<int>& chapters) {
  for (int n : chapters) {
    // Chapter numbers start at 1 and indices at 0. A number of 0 would wrap to a huge unsigned
    // value and be skipped by the range test.
    const size_t j = static_cast<size_t>(n - 1);
    if (j >= m_Reviews.size()) continue;
    if (engine::Button* button = ChapterButton(j)) button->SetInteractable(true);
    SetShown(m_Reviews[j].m_Lock.Get(), false);
    SetShown(m_Reviews[j].m_Fog.Get(), false);
  }
}

bool Window_Review::CheckLock() {
  SetShown(m_ReviewFog.Get(), true);
  InitMat();
  std::vector<int> shown, toUnlock;
  // The current chapter itself is left out, as only those before it are passed. With current
  // chapter 4 and stored values 2, 1, 1, chapter 1 opens at once and chapters 2 and 3 go to the
  // animation.
  const int last = std::min(DataMgr::NowChapter() - 1, static_cast<int>(m_Reviews.size()));
  for (int n = 1; n <= last; ++n) {
    const int v = CheckChapterLock(n);
    Log::i("value的数值是 " + std::to_string(v));
    if (v == 2) shown.push_back(n);
    else if (v == 1) toUnlock.push_back(n);
  }
  if (!shown.empty()) UnlockNow(shown);
  if (toUnlock.empty()) return false;
  menus::SetUITouchBlocked(true);
  engine::Ref<Window_Review> self(this);
  StartCoroutine(UnlockAnim(toUnlock, [self] {
    if (self) self->ShowDes();
  }));
  Log::i("解锁");
  return true;
}

// The list is taken by value because the coroutine goes on after CheckLock has returned and its
// local vector is gone.
engine::Routine Window_Review::UnlockAnim(std::vector<int> chapters, std::function<void()> act) {
  for (int n : chapters) {
    const size_t j = static_cast<size_t>(n - 1);
    if (j < m_Seqs.size()) m_Seqs[j].Restart();
  }
  co_await engine::WaitSeconds(1.3);
  float t = 0;
  while (t < m_BtnAnimTime) {
    const float v = m_BtnFogCurve.Evaluate(t);
    // The chapters share one clock and one curve, so several unlocked together clear at the same
    // pace.
    for (int n : chapters) SetBoth(m_ChapterFogMat[static_cast<size_t>(n - 1)], v);
    co_await engine::EndOfFrame();
    t += engine::Time::deltaTime();
  }
  for (int n : chapters) {
    const size_t j = static_cast<size_t>(n - 1);
    SetShown(m_Reviews[j].m_Lock.Get(), false);
    if (engine::Button* button = ChapterButton(j)) button->SetInteractable(true);
    SetShown(m_Reviews[j].m_Fog.Get(), false);
    // Stored only after the animation has run through. If the coroutine is cut short, the value
    // stays 1 and the next opening plays it again.
    GameDataManager::SaveSetting("UnlockChapter" + std::to_string(n), "2");
  }
  // Must come before act: ShowDes blocks touch again for its own reveal, and releasing afterwards
  // would undo that block.
  menus::SetUITouchBlocked(false);
  if (act) act();
}

void Window_Review::ShowDes() {
  menus::SetUITouchBlocked(true);
  // m_SelectIndex counts from 0 and chapters from 1. The continue button is offered only for a
  // chapter that is not completed.
  const bool showCon = !GameDataManager::HasComplete(m_SelectIndex + 1);
  Log::i(std::string("showCon 的状态") + (showCon ? "True" : "False"));
  SetShown(m_ReviewFog.Get(), true);
  Extension::SetText(m_Des.Get(), "sum_" + std::to_string(m_SelectIndex + 1));
  // Stops the reveal of the previous selection, or two coroutines would write different values to
  // the same materials in each frame.
  StopCoroutine(m_DesRoutine);
  StopCoroutine(m_BtnRoutine);
  m_DesRoutine = StartCoroutine(ShowDesAnim());
  m_BtnRoutine = StartCoroutine(ShowBtnAnim(showCon));
}

// Has no end of its own: it keeps evaluating the curve as t grows until ShowDes or Close stops it
// through m_DesRoutine.
engine::Routine Window_Review::ShowDesAnim() {
  float t = 0;
  for (;;) {
    SetBoth(m_TextMat, m_Curve.Evaluate(t));
    co_await engine::EndOfFrame();
    t += engine::Time::deltaTime();
  }
}

engine::Routine Window_Review::ShowBtnAnim(bool showCon) {
  auto button = [this](size_t i) { return i < m_Btns.size() ? m_Btns[i].Get() : nullptr; };
  // Both buttons are off during the fade. When showCon is false, the second one stays off and its
  // fog keeps the full progress set by InitMat.
  for (size_t i = 0; i < 2; ++i)
    if (engine::Button* b = button(i)) b->SetInteractable(false);
  float t = 0;
  while (t < m_BtnAnimTime) {
    const float v = m_BtnFogCurve.Evaluate(t);
    SetProgress(m_ReviewFogMat, v);
    if (showCon) SetProgress(m_ContinueFogMat, v);
    co_await engine::EndOfFrame();
    t += engine::Time::deltaTime();
  }
  SetShown(m_ReviewFog.Get(), false);
  if (engine::Button* b = button(0)) b->SetInteractable(true);
  if (showCon)
    if (engine::Button* b = button(1)) b->SetInteractable(true);
  menus::SetUITouchBlocked(false);
}

void Window_Review::Btn_Click(int index) {
  menus::PlayButtonSound();
  // A click on the chapter already selected keeps its summary as it is instead of restarting the
  // reveal.
  if (index == m_SelectIndex) return;
  InitMat();
  m_SelectIndex = index;
  for (size_t i = 0; i < m_Reviews.size(); ++i)
    if (engine::Image* img = m_Reviews[i].m_Img.Get())
      img->color = static_cast<int>(i) == index ? engine::Color::white() : kGrey;
  ShowDes();
}

void Window_Review::StartSelected() {
  auto* wm = WindowManager::Instance();
  Window_Start* title = wm ? wm->GetWindow<Window_Start>(WindowName::Window_Start) : nullptr;
  if (wm) wm->CloseWindow(WindowName::Window_Review, false);
  const int chapter = m_SelectIndex + 1;
  // Captures only the chapter number, since the review window is closed by the time the title's
  // animation calls this, and the action itself closes both windows before it starts the mission.
  auto start = [chapter] {
    if (WindowManager* w = WindowManager::Instance()) {
      w->CloseWindow(WindowName::Window_Start, true);
      w->CloseWindow(WindowName::Window_Review, true);
    }
    if (MissionManager* missions = MissionManager::Instance()) missions->StartMission(chapter, true, 1.0f);
  };
  if (title) title->AnimEffect(start);
  else start();
}

void Window_Review::Btn_ReStartGame() {
  menus::PlayButtonSound();
  Window_CW* cw = Window_CW::OpenWindow();
  if (!cw) return;
  engine::Ref<Window_Review> self(this);
  // The work waits in the dialog's callback. The chapter's data is cleared first, then the guide
  // keys are written so that the clearing cannot remove them, and the mission starts last.
  cw->ShowReStart([self] {
    if (!self) return;
    auto* wm = WindowManager::Instance();
    Window_Start* title = wm ? wm->GetWindow<Window_Start>(WindowName::Window_Start) : nullptr;
    GameDataManager::ClearMissionDatas(self->m_SelectIndex + 1);
    if (title) title->SkipGuide();
    self->StartSelected();
  });
}

void Window_Review::Btn_ContinueGame() {
  menus::PlayButtonSound();
  StartSelected();
}

void Window_Review::Close() {
  WindowBase::Close();
  // Ends the blur that Window_Start::Btn_ReviewWindow started when it opened this window.
  if (PostprocessMgr* post = PostprocessMgr::m_Instance.Get()) post->StopPostpro();
  StopCoroutine(m_DesRoutine);
  StopCoroutine(m_BtnRoutine);
  m_DesRoutine = {};
  m_BtnRoutine = {};
}

QUORVAN_COMPONENT(Window_Review, WindowBase, FIELD(m_Reviews), FIELD(m_Des), FIELD(m_Curve), FIELD(m_BtnFogCurve),
                  FIELD(m_Btns), FIELD(m_ReviewFog), FIELD(m_ContinueFog), FIELD(m_ReviewBtnText),
                  FIELD(m_ContinueBtnText), METHOD(Btn_Click), METHOD(Btn_ReStartGame), METHOD(Btn_ContinueGame));
QUORVAN_COMPONENT(Window_Setting, WindowBase);
