/*
 * Carries the phone through a chapter: the scene hooks at the end of the file call in,
 * InitMissisonInfo loads the chapter's data and prepares the pages, and Open, the tab buttons and
 * ClosePhone move between them. Each tab goes through ShowPage, which keeps title, panels and tab
 * highlight in step with CurrentPage. Both ways of closing clear IsOpen first and hide the window
 * only from the slide-out callback. A normal close then either holds the player to an unfinished
 * chat thread or completes a waiting end operation. Page and widget references are tested before
 * use, so a missing one is skipped.
 */
#include "phone/window_phone.h"

#include "engine/tween/shortcuts.h"
#include "foundation/delay_call_action.h"
#include "gamedata/data_mgr.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "phone/detail_window.h"
#include "phone/phone_bottom_btn.h"
#include "phone/phone_chats_window.h"
#include "phone/phone_clue_window.h"
#include "phone/phone_mail_window.h"
#include "phone/phone_setting.h"
#include "phone/window_chat.h"
#include "scenes/mission_manager.h"
#include "scenes/operation_base.h"
#include "scenes/scene_links.h"
#include "scenes/window_main.h"
#include "ui/sound_manager.h"
#include "ui/ui_links.h"
#include "ui/ui_root.h"

namespace {
// Indexed by CurrentPage, so the order has to follow the tabs; RefreTitle checks the range against
// the same count of four.
constexpr const char* kPageTitles[4] = {"146", "143", "147", "148"};
}

// The hook set here captures nothing and looks the phone up when it is called, so with no phone
// alive it answers false.
void Window_Phone::Init(WindowName Name) {
  WindowBase::Init(Name);
  s_instance = this;
  IsOpen = false;
  // The click limiter asks the phone after a tap on the phone button.
  UiLinks::CheckChatEnd = [] {
    Window_Phone* phone = Window_Phone::Instance();
    return phone && phone->CheckChatEnd();
  };
}

// IsOpen is set before anything else, and from then on CheckChatEnd refuses to limit taps.
void Window_Phone::Open() {
  IsOpen = true;
  WindowBase::Open();
  CheckHasNew();
  Btn_SurveryMenu(0);
}

// Leaves IsOpen alone: ClosePhone and CloseClearPhoneNow have cleared it by the time they reach
// this, usually from the slide-out callback.
void Window_Phone::Close() { WindowBase::Close(); }

void Window_Phone::ShowMask() {
  engine::Image* mask = m_Mask.Get();
  if (!mask) return;
  mask->gameObject()->SetActive(true);
  mask->SetEnabled(true);
  // A fade still running is brought to its end first, so two tweens never drive the mask's colour
  // together.
  engine::Tweens::Complete(engine::TweenTarget(mask), false);
  engine::DOColor(mask, engine::Color{0, 0, 0, 0.5f}, 0.25f);
}

void Window_Phone::CloseMask() {
  engine::Image* mask = m_Mask.Get();
  if (!mask) return;
  // Finishing the fade before the reset keeps it from writing its half-black colour over the clear
  // one set next.
  engine::Tweens::Complete(engine::TweenTarget(mask), false);
  mask->color = engine::Color{0, 0, 0, 0};
  mask->gameObject()->SetActive(false);
}

// Asks all three pages without stopping at the first hit, because each answer also switches that
// tab's dot on or off. With only an unopened mail, dots 0 and 1 go out, dot 2 lights and the
// result is true.
bool Window_Phone::CheckHasNew() {
  HasNewMessage = false;
  auto light = [this](size_t tab, bool lit) {
    // A tab with no button has no dot to light but still counts towards HasNewMessage.
    if (tab < m_Triggers.size())
      if (PhoneBottomBtn* t = m_Triggers[tab].Get()) t->SetRedLight(lit);
    if (lit) HasNewMessage = true;
  };
  PhoneClueWindow* clues = m_PhoneClueWindow.Get();
  light(0, clues && clues->CheckNew());
  PhoneMailWindow* mails = m_PhoneMailWindow.Get();
  light(2, mails && mails->CheckNew());
  PhoneChatsWindow* chats = m_PhoneChatsWindow.Get();
  light(1, chats && chats->CheckNew());
  return HasNewMessage;
}

// Relies on m_LimitChatID from InitMissisonInfo and on IsOpen being cleared beforehand. The result
// reports the unfinished thread, so it is true even when there is no UIRoot to start the limit on.
bool Window_Phone::CheckChatEnd() {
  PhoneChatsWindow* chats = m_PhoneChatsWindow.Get();
  if (!chats || !chats->isExistUncompleteChat() || IsOpen) return false;
  if (UIRoot* root = UIRoot::Instance()) root->StartLimit({-228, -400}, 75, 30, m_LimitChatID, nullptr);
  return true;
}

void Window_Phone::InitPhoneEndOp() {
  // Emptied before the mission is looked up, so without a current mission no operation of an
  // earlier chapter stays behind.
  m_PhoneEndOp.clear();
  m_NoCloseEndOp.clear();
  MissionManager* missions = MissionManager::Instance();
  MissionBase* now = missions ? missions->m_MissionNow.Get() : nullptr;
  if (!now) return;
  // Drops pairs with no end operation and those whose operation is already recorded as done. The
  // kept pairs are copies, so erasing them later leaves the mission's own lists whole.
  auto undone = [](const PhoneEndOp& pair) { return pair.EndOp && !DataMgr::IsDo(pair.EndOp->m_OperationName); };
  for (const auto& pair : now->m_PhoneEndOp)
    if (undone(pair)) m_PhoneEndOp.push_back(pair);
  for (const auto& pair : now->m_NoClosePhoneEndOp)
    if (undone(pair)) m_NoCloseEndOp.push_back(pair);
}

// The chapter's fields and end operations are filled before the pages' Init calls, since the pages
// are handed this phone and can read them from it.
void Window_Phone::InitMissisonInfo(const std::string& _Owner, const std::string& _LimitChatID) {
  m_PhoneOwner = _Owner;
  m_LimitChatID = _LimitChatID;
  InitPhoneEndOp();
  m_CurrentMaxClues = GameDataManager::GetCurrentMaxClues(DataMgr::NowChapter());
  if (PhoneChatsWindow* chats = m_PhoneChatsWindow.Get()) chats->Init(this);
  if (PhoneMailWindow* mails = m_PhoneMailWindow.Get()) mails->Init(this);
  if (PhoneClueWindow* clues = m_PhoneClueWindow.Get()) clues->Init(this);
  if (PhoneSetting* setting = m_PhoneSetting.Get()) setting->Init();
  // This runs for every chapter on the same phone; without removing the old handler, each chapter
  // would add one more refresh per language change.
  PhoneSetting::ChangeLanguageEvent.RemoveOwner(this);
  PhoneSetting::ChangeLanguageEvent.Add(engine::Ref<engine::Object>(this), [this] { RefreLanguage(); });
  if (DetailWindow* detail = m_DetailWindow.Get()) detail->Init();
  for (auto& trigger : m_Triggers)
    if (PhoneBottomBtn* t = trigger.Get()) t->Init(this);
  CurrentPage = 0;

  if (engine::RectTransform* frame = m_DetailTrans.Get()) {
    // With auto-kill off a finished tween stays alive for replay, so the previous chapter's has to
    // be killed by hand. The new one waits paused until PlayTween restarts it.
    m_DetailTween.Kill();
    m_DetailTween = engine::DOScale(frame, 1.0f, 0.3f).SetEase(engine::Ease::OutBack).SetAutoKill(false).Paused();
  }
  m_FloatSequence.Kill();
  m_FloatSequence = engine::Tweens::NewSequence();
  m_FloatSequence.SetAutoKill(false).SetTarget(engine::TweenTarget(this));
  // Both fades start at 1.5 s and last 0.5 s, so a toast stays fully visible for 1.5 s and is gone
  // at 2 s.
  if (engine::Image* bg = m_FloatTextBg.Get()) m_FloatSequence.Insert(1.5f, engine::DOFade(bg, 0, 0.5f));
  if (engine::Text* text = m_FloatText.Get()) m_FloatSequence.Insert(1.5f, engine::DOFade(text, 0, 0.5f));
  m_FloatSequence.Pause();

  RefreLanguage();
  // Unlike in ClosePhone, the answer is ignored and both checks run, so an end operation whose key
  // was done before the chapter opened is completed now.
  CheckChatEnd();
  CheckClosePhoneEvent();
}

// The order matters: RefreTitle reads CurrentPage, and Refre unselects every tab, so the chosen
// one can be selected only at the end. The tab handlers pass fixed indexes from 0 to 3.
void Window_Phone::ShowPage(int index) {
  CurrentPage = index;
  RefreTitle();
  Refre();
  SoundManager::PlayBtnClick();
  if (DetailWindow* detail = m_DetailWindow.Get()) detail->Close();
  engine::GameObject* pages[4] = {m_SurveyPanel.Get(), m_ChatsPanel.Get(), m_MailsPanel.Get(), m_SettingPanel.Get()};
  for (int i = 0; i < 4; ++i)
    if (pages[i]) pages[i]->SetActive(i == index);
  if (index < static_cast<int>(m_Triggers.size()))
    if (PhoneBottomBtn* t = m_Triggers[index].Get()) t->Select();
}

void Window_Phone::Btn_SurveryMenu(int /*index*/) { ShowPage(0); }
void Window_Phone::Btn_ChatsMenu(int /*index*/) {
  ShowPage(1);
  // ShowPage refreshes before it switches panels, so this second refresh is the one that runs with
  // the chats panel active.
  if (PhoneChatsWindow* chats = m_PhoneChatsWindow.Get()) chats->Refre();
}
void Window_Phone::Btn_MailMenu(int /*index*/) { ShowPage(2); }
void Window_Phone::Btn_SettingMenu(int /*index*/) { ShowPage(3); }

void Window_Phone::Btn_ClosePhone() {
  SoundManager::PlayBtnClick();
  ClosePhone();
}

void Window_Phone::ClosePhone() {
  // Has to come before the CheckChatEnd call at the end, which returns false while the phone
  // counts as open.
  IsOpen = false;
  if (PhoneChatsWindow* chats = m_PhoneChatsWindow.Get()) chats->CloseChat();
  if (PhoneMailWindow* mails = m_PhoneMailWindow.Get()) mails->CloseMailPanel();
  if (PhoneClueWindow* clues = m_PhoneClueWindow.Get()) {
    clues->CloseCluePanel();
    clues->CloseInferencePanel();
    clues->CloseDetailPanel();
  }
  // A reveal popup still open commits its find here, before the phone slides out.
  if (DetailWindow* detail = m_DetailWindow.Get()) detail->Close();
  CloseMask();
  // The slide-out may finish after the phone is destroyed, so the callback holds a reference it
  // can test instead of a bare pointer.
  engine::Ref<Window_Phone> self(this);
  auto close = [self] {
    if (Window_Phone* phone = self.Get()) phone->Close();
  };
  if (Window_Main* bag = Window_Main::GetWindow()) bag->MoveOutPhone(close, false);
  else close();
  // An unfinished thread comes first: the end operation waits for a later close at which no thread
  // is left open.
  if (!CheckChatEnd()) CheckClosePhoneEvent();
}

// Handles at most one operation per call. Given A already completed, B whose key is not done and C
// whose key is done, A is erased, B stays, C is erased and scheduled, and the result is true with
// only B left.
bool Window_Phone::CheckClosePhoneEvent() {
  for (auto it = m_PhoneEndOp.begin(); it != m_PhoneEndOp.end();) {
    // One completed meanwhile is dropped, not run through its pipeline again.
    if (!it->EndOp || it->EndOp->m_Value() > 0) {
      it = m_PhoneEndOp.erase(it);
      continue;
    }
    if (!DataMgr::IsDo(it->PreOpName)) {
      ++it;
      continue;
    }
    // Copied out because the erase below invalidates the iterator. Erasing now, not after the
    // delay, keeps a second call within the 0.1 s from scheduling the same operation twice.
    engine::Ref<OperationBase> op = it->EndOp;
    m_PhoneEndOp.erase(it);
    if (auto* runner = Q_SDK::DelayCallAction::Instance())
      runner->DelayStart(0.1f, [op] {
        if (OperationBase* end = op.Get()) end->DoCompleteTween();
      });
    return true;
  }
  return false;
}

void Window_Phone::CloseClearPhoneNow() {
  IsOpen = false;
  if (PhoneChatsWindow* chats = m_PhoneChatsWindow.Get()) chats->CloseChatNow();
  if (PhoneMailWindow* mails = m_PhoneMailWindow.Get()) mails->CloseMailPanelNow();
  if (PhoneClueWindow* clues = m_PhoneClueWindow.Get()) {
    clues->CloseCluePanelNow();
    clues->CloseInferencePanelNow();
    // Its end dialogue must not play into the next chapter's archive.
    clues->CloseDetailPanelNow();
  }
  // Comes before ClearData because closing the popup can still commit a find, which must not land
  // in data already cleared.
  if (DetailWindow* detail = m_DetailWindow.Get()) detail->Close();
  CloseMask();
  ClearData();
  // With the owner, reminder and both lists emptied, nothing of this chapter can fire until
  // InitMissisonInfo fills them again; that is also why no end check follows here.
  m_PhoneOwner.clear();
  m_LimitChatID.clear();
  m_PhoneEndOp.clear();
  m_NoCloseEndOp.clear();
  engine::Ref<Window_Phone> self(this);
  auto close = [self] {
    if (Window_Phone* phone = self.Get()) phone->Close();
  };
  if (Window_Main* bag = Window_Main::GetWindow()) bag->MoveOutPhone(close, true);
  else close();
}

// Leaves every tab unselected; ShowPage selects the current one afterwards.
void Window_Phone::Refre() {
  for (auto& trigger : m_Triggers)
    if (PhoneBottomBtn* t = trigger.Get()) t->UnSelect();
  if (PhoneClueWindow* clues = m_PhoneClueWindow.Get()) clues->Refre();
  if (PhoneChatsWindow* chats = m_PhoneChatsWindow.Get()) chats->Refre();
}

void Window_Phone::RefreTitle() {
  engine::Text* top = m_PhoneTop.Get();
  if (!top || CurrentPage < 0 || CurrentPage >= 4) return;
  // Only the chats page can replace its fixed title: with a thread shown its title wins, otherwise
  // entry 1 of the table is used.
  const PhoneChatsWindow* chats = CurrentPage == 1 ? m_PhoneChatsWindow.Get() : nullptr;
  if (chats && !chats->ThreadTitle().empty()) Extension::SetText(top, chats->ThreadTitle());
  else Extension::SetText(top, kPageTitles[CurrentPage]);
}

void Window_Phone::RefreLanguage() {
  RefreTitle();
  if (PhoneClueWindow* clues = m_PhoneClueWindow.Get()) clues->RefreLanguage();
  if (PhoneMailWindow* mails = m_PhoneMailWindow.Get()) mails->RefreLanguage();
  if (PhoneChatsWindow* chats = m_PhoneChatsWindow.Get()) chats->RefreLanguage();
  if (PhoneSetting* setting = m_PhoneSetting.Get()) setting->RefreLanguage();
}

void Window_Phone::PlayTween() {
  // The tween does not exist until InitMissisonInfo has built it.
  if (m_DetailTween.valid()) m_DetailTween.Restart();
}

engine::Vector2 Window_Phone::FloatTextBgSize(float preferredWidth, float preferredHeight) {
  // A text of 100 by 40 gets a background of 300 by 70.
  return {preferredWidth * 2.5f + 50, preferredHeight + 30};
}

void Window_Phone::ShowFloatText(const std::string& text) {
  engine::Text* label = m_FloatText.Get();
  if (!label) return;
  // The text is set before its preferred size is read below, so the background fits the new
  // message and not the last one.
  label->text = text;
  // The previous toast's fade left both alphas at 0.
  label->color.a = 1;
  if (engine::Image* bg = m_FloatTextBg.Get()) bg->color.a = 1;
  if (engine::Image* bg = m_FloatTextBg.Get())
    bg->rectTransform()->SetSizeDelta(FloatTextBgSize(label->preferredWidth(), label->preferredHeight()));
  // Restarting rewinds the sequence, so a toast shown during another gets its full time.
  if (m_FloatSequence.valid()) m_FloatSequence.Restart();
}

void Window_Phone::ClearData() {
  if (PhoneChatsWindow* chats = m_PhoneChatsWindow.Get()) chats->ClearData();
  if (PhoneMailWindow* mails = m_PhoneMailWindow.Get()) mails->ClearData();
  if (PhoneClueWindow* clues = m_PhoneClueWindow.Get()) clues->ClearData();
}

bool Window_Phone::IsReSelect() { return DataMgr::GetBool("IsReSelect", false); }

void Window_Phone::SetIsReSelect(bool value) { DataMgr::SaveBool("IsReSelect", value); }

QUORVAN_COMPONENT(Window_Phone, WindowBase, FIELD(m_Triggers), FIELD(m_PhoneTop), FIELD(m_SurveyPanel),
                  FIELD(m_ChatsPanel), FIELD(m_MailsPanel), FIELD(m_SettingPanel), FIELD(m_Mask),
                  FIELD(m_PhoneClueWindow), FIELD(m_PhoneMailWindow), FIELD(m_PhoneChatsWindow), FIELD(m_PhoneSetting),
                  FIELD(m_DetailWindow), FIELD(m_DetailTrans), FIELD(m_FloatTextBg), FIELD(m_FloatText),
                  METHOD(ShowMask), METHOD(Btn_SurveryMenu), METHOD(Btn_ChatsMenu), METHOD(Btn_MailMenu),
                  METHOD(Btn_SettingMenu), METHOD(Btn_ClosePhone));

namespace {
// The chapters tell the phone about themselves through these.
[[maybe_unused]] const bool kPhoneSceneCalls = [] {
  // These hooks are installed during static initialisation, before a phone exists, so each looks
  // up the instance when called and does nothing without one.
  SceneLinks::PhoneInitMission = [](const std::string& owner, const std::string& limitChatID) {
    if (Window_Phone* phone = Window_Phone::Instance()) phone->InitMissisonInfo(owner, limitChatID);
  };
  SceneLinks::PhoneCloseClearNow = [] {
    if (Window_Phone* phone = Window_Phone::Instance()) phone->CloseClearPhoneNow();
  };
  SceneLinks::PhoneSetReSelect = &Window_Phone::SetIsReSelect;
  return true;
}();
}  // namespace

namespace {
// The tutorial waits while the phone or the dialogue is open; the second chapter's opening
// posts a mail to the main window's phone, and the main window lights, shows and asks the
// phone it holds.
[[maybe_unused]] const bool kSceneChecks = [] {
  SceneLinks::PhoneIsOpen = [] {
    Window_Phone* phone = Window_Phone::Instance();
    return phone && phone->IsOpen;
  };
  SceneLinks::ChatIsOpen = [] { return Window_Chat::isOpen; };
  // Works on the window it is given, not on the instance; a null pointer or another kind of window
  // fails the cast and gives false.
  SceneLinks::PhoneCheckHasNew = [](WindowBase* phone) {
    auto* held = dynamic_cast<Window_Phone*>(phone);
    return held && held->CheckHasNew();
  };
  SceneLinks::PhoneShowMask = [](WindowBase* phone) {
    if (auto* held = dynamic_cast<Window_Phone*>(phone)) held->ShowMask();
  };
  SceneLinks::PhoneCheckChatEnd = [] {
    if (Window_Phone* phone = Window_Phone::Instance()) phone->CheckChatEnd();
  };
  SceneLinks::MainPhoneAddMail = [](Window_Main* main, const std::string& mailId) {
    // The mail is dropped when the main window holds no phone or the phone has no mail page.
    if (auto* phone = main->m_Phone.As<Window_Phone>())
      if (PhoneMailWindow* mails = phone->m_PhoneMailWindow.Get()) mails->AddMail(mailId);
  };
  return true;
}();
}  // namespace
