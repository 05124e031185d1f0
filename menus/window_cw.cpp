/*
 * Drives the common dialog, one window that all questions, notices and clue cards share, so a new
 * one overwrites the last. Questions and notices go through Show, which picks the buttons and
 * stores the callbacks that Btn_CWYes and Btn_CWCancel run after closing. Purchases continue into
 * GoldRule, which can lead to the offer of an advert for gold. Clue cards take their own way: they
 * close on a timer and wait in a queue. The initialisers at the end fill the links through which
 * other modules ask their questions here.
 */
#include "menus/window_cw.h"

#include <utility>

#include "foundation/delay_call_action.h"
#include "foundation/log.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/data_mgr.h"
#include "gamedata/language_manager.h"
#include "menus/window_store.h"
#include "phone/phone_setting.h"
#include "platform/ads/ad_manager.h"
#include "platform/analytics/game_analysis.h"
#include "scenes/scene_links.h"
#include "scenes/window_main.h"
#include "ui/sound_manager.h"
#include "ui/ui_links.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace {

std::string Lang(const std::string& id) { return LanguageManager::GetText1(id); }
std::string Lang(TextID id) { return Lang(TextIdText(id)); }

// Every occurrence of `from` in `text` by `to`.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a value that contains `from` itself is not
  // replaced again and the loop ends. In "Get {0}" the mark is found at 4, becomes "2", and the
  // search resumes at 5.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

void Effect(const std::string& name) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(name);
}

void SetActive(engine::GameObject* go, bool on) {
  // Acts only on a change, so an object already in the wanted state is not switched again.
  if (go && go->activeSelf() != on) go->SetActive(on);
}

void SetText(engine::Text* text, const std::string& value) {
  if (text) text->SetText(value);
}

void RefreshGoldDisplay() {
  // Called after the new balance is stored; a window that is not there is passed over.
  if (Window_Main* main = Window_Main::GetWindow()) main->RefreGold();
  // The store's own count too, when the gold came from its free-gold button.
  if (WindowManager* wm = WindowManager::Instance())
    if (auto* store = dynamic_cast<Window_Store*>(wm->FindWindow(WindowName::Window_Store))) store->ShowGold();
}

}  // namespace

Window_CW* Window_CW::OpenWindow() {
  WindowManager* wm = WindowManager::Instance();
  // Null without a window manager, so callers check the result before showing anything.
  return wm ? wm->OpenWindow<Window_CW>(WindowName::Window_CW) : nullptr;
}

void Window_CW::Init(WindowName Name) { WindowBase::Init(Name); }

void Window_CW::OpenCWOk() { OpenGroup(Buttons::Ok); }

void Window_CW::OpenCWYesNo() { OpenGroup(Buttons::YesNo); }

// The body text has to be set before this, because CheckLength measures it. Both callbacks are
// cleared here, so Show stores its own afterwards; a dialog opened through OpenCWOk or OpenCWYesNo
// alone has buttons that just close it.
void Window_CW::OpenGroup(Buttons buttons) {
  CheckLength();
  const bool ok = buttons == Buttons::Ok;
  if (ok) {
    SetText(m_CWOKText.Get(), Lang(TextID::BtnYes));
  } else {
    SetText(m_CWYesText.Get(), Lang(TextID::BtnYes));
    SetText(m_CWNoText.Get(), Lang(TextID::BtnCancel));
  }
  SetActive(m_CWOkGo.Get(), ok);
  SetActive(m_CWYNGo.Get(), !ok);
  m_YesCallback = nullptr;
  m_CancelCallback = nullptr;
}

void Window_CW::CheckLength() {
  engine::Text* body = m_CWContent.Get();
  if (!body) return;
  // A body with a preferred width of 359 is centred, one of 360 is aligned left.
  body->alignment = body->preferredWidth() >= 360 ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleCenter;
}

void Window_CW::Btn_CWYes() {
  Effect(engine::EnumToString(SoundName::button));
  // Closed before the callback runs: the callback may put another question in this same window, as
  // GoldRule does when gold is short, and closing afterwards would shut that one.
  Close();
  // A copy: the callback may show the dialog again, which replaces the stored one.
  if (auto yes = m_YesCallback) yes();
}

void Window_CW::Btn_CWCancel() {
  Effect(engine::EnumToString(SoundName::button));
  Close();
  if (auto no = m_CancelCallback) no();
}

// An empty title clears the title line, while no title at all leaves the text that stands there.
void Window_CW::Show(bool sound, std::optional<std::string> title, const std::string& body, Buttons buttons,
                     std::function<void()> yes, std::function<void()> no) {
  if (sound) Effect("sound_102");
  if (title) SetText(m_CWTitleText.Get(), *title);
  SetText(m_CWContent.Get(), body);
  if (buttons == Buttons::Ok) OpenCWOk();
  else OpenCWYesNo();
  // Stored last, since opening the button group has just cleared both.
  m_YesCallback = std::move(yes);
  m_CancelCallback = std::move(no);
}

void Window_CW::SetCard(bool clue) {
  // The first background belongs to ordinary dialogs, the second to clue cards. A template with
  // fewer entries is accepted.
  if (Bg.size() > 0) SetActive(Bg[0].Get(), !clue);
  if (Bg.size() > 1) SetActive(Bg[1].Get(), clue);
}

void Window_CW::QueueClueTip(const ClueInfo* info, std::function<void()> act) {
  // One card at a time: a clue that arrives while a card is up waits with its callback, in order
  // of arrival, instead of overwriting it. Only the pointer is queued, so the clue's data has to
  // live until its turn.
  if (clueCardUp_) {
    clueCards_.emplace_back(info, std::move(act));
    return;
  }
  ShowCWClueTip(info, std::move(act));
}

void Window_CW::ShowCWClueTip(const ClueInfo* info, std::function<void()> act) {
  clueCardUp_ = true;
  Effect("sound_102");
  SetCard(true);
  // A null clue gives an empty title and no picture, but the card still runs its time and its
  // callback.
  SetText(m_CWTitleText.Get(), info ? Lang(info->ID) : std::string());
  SetText(m_CWContent.Get(), "");
  if (engine::Image* icon = m_Icon.Get()) {
    icon->sprite = info ? info->m_Sprite : nullptr;
    if (!icon->enabled()) icon->SetEnabled(true);
    SetActive(icon->gameObject(), true);
  }
  // The count of closed adverts is taken now, as the mark against which the timer later sees
  // whether one came in between.
  ClueTipTimes(std::move(act), AdManager::ClosedAdverts());
}

void Window_CW::ClueTipTimes(std::function<void()> act, int closedAdverts) {
  Q_SDK::DelayCallAction* runner = Q_SDK::DelayCallAction::Instance();
  if (!runner) return;
  engine::Ref<Window_CW> self(this);
  // Say the count is 3 when the card appears and 4 when the second is over: the wait starts again
  // with 4, and if it is still 4 after that, the callback runs. The callback is called even when
  // the window has gone, since it does not depend on it.
  runner->DelayStart(1.0f, [self, act = std::move(act), closedAdverts]() mutable {
    // An advert came over the card (a condition's, at the step that gave the clue) and has
    // gone: the card's second starts again, so the player sees it and then its picture fly.
    if (self && AdManager::ClosedAdverts() != closedAdverts) {
      self->ClueTipTimes(std::move(act), AdManager::ClosedAdverts());
      return;
    }
    if (act) act();
    // The callback has run with the card still open; closing is left to a second, very short
    // delay.
    if (Q_SDK::DelayCallAction* r = Q_SDK::DelayCallAction::Instance())
      r->DelayStart(0.01f, [self] {
        if (!self) return;
        // Show does not touch the backgrounds, so the ordinary one is put back here; otherwise the
        // next question would appear on the clue card.
        self->SetCard(false);
        self->Close();
        // Lowered before the queue is looked at, so that with no card waiting the next clue is
        // shown at once. ShowCWClueTip raises it again for a waiting one.
        self->clueCardUp_ = false;
        if (self->clueCards_.empty()) return;
        // Moved out before pop_front destroys the entry.
        auto [next, nextAct] = std::move(self->clueCards_.front());
        self->clueCards_.pop_front();
        // The window was closed a few steps above, so the next card has to open it again.
        self->Open();
        self->ShowCWClueTip(next, std::move(nextAct));
      });
  });
}

void Window_CW::ShowDeleteData(std::function<void()> act) {
  Show(true, "", Lang("115"), Buttons::YesNo, std::move(act));
}

void Window_CW::ShowGoldNotEnough() {
  // The 2 in the text and the 2 handed to ShowAd are the same promise and have to change together.
  Show(true, "", Replace(Lang("168"), "{0}", "2"), Buttons::YesNo, [] { ShowAd(2); });
}

void Window_CW::ShowADConfirm(int Num) {
  Show(true, Lang(TextID::TrapedTitle), Replace(Lang(TextID::AdRewardGold), "{0}", std::to_string(Num)), Buttons::YesNo,
       [Num] { ShowAd(Num); });
}

void Window_CW::ShowAdNotReady() { Show(true, "", Lang(TextID::AdNotReady), Buttons::Ok); }

void Window_CW::ShowAdEnough() { Show(true, "", Lang(TextID::AdEnough), Buttons::Ok); }

void Window_CW::ShowSkipConfirm(int ConsumeNum, std::function<void()> YesCallback) {
  // The price is fixed when the question is put, but the gold is checked only on yes, so gold
  // gained or spent in the meantime counts.
  Show(true, "", Replace(Lang(TextID::SkipContent), "[consume]", std::to_string(ConsumeNum)), Buttons::YesNo,
       [ConsumeNum, YesCallback = std::move(YesCallback)] { GoldRule(ConsumeNum, YesCallback); });
}

void Window_CW::ShowBuyTipConfirm(int ConsumeNum, std::function<void()> YesCallback) {
  // A free hint asks the same question, for 0 gold.
  Show(true, "", Replace(Lang(TextID::UseGoldContent), "[consume]", std::to_string(ConsumeNum)), Buttons::YesNo,
       [ConsumeNum, YesCallback = std::move(YesCallback)] { GoldRule(ConsumeNum, YesCallback); });
}

// The rule for purchases confirmed in the dialog. A price of 0 passes even with no gold and still
// runs the callback; a negative one is logged and refused.
void Window_CW::GoldRule(int price, const std::function<void()>& YesCallback) {
  if (price < 0) {
    // The skip catalogue's answer for an id it does not list: nothing to pay, nothing bought.
    Log::Fault(FaultKind::Program, "Window_CW",
               "no price for this purchase (" + std::to_string(price) + "); nothing bought");
    return;
  }
  const int gold = DataMgr::Gold();
  // Exactly enough is enough: 3 gold pays a price of 3 and leaves 0, while 2 gold leads to the
  // advert question and the purchase is dropped, not resumed after the advert.
  if (gold < price) {
    if (Window_CW* cw = OpenWindow()) cw->ShowGoldNotEnough();
    return;
  }
  // The purchase first (the hint granted, the lock solved), then the price, from the gold as it
  // stands after it.
  if (YesCallback) YesCallback();
  // With 10 gold, a price of 3 and a callback that itself grants 5, this leaves 12. Using `gold`
  // from above would leave 7 and lose the grant.
  DataMgr::SetGold(DataMgr::Gold() - price);
  RefreshGoldDisplay();
}

void Window_CW::ShowGameRule(const std::string& ID) { Show(true, Lang(TextID::TipTitle), Lang(ID), Buttons::Ok); }

void Window_CW::ShowSkipGuide(std::function<void()> act) {
  Show(true, "", Lang("157"), Buttons::YesNo, std::move(act));
}

void Window_CW::ShowSkipAnim(std::function<void()> Yesact, std::function<void()> NoAct) {
  Show(true, "", Lang("166"), Buttons::YesNo, std::move(Yesact), std::move(NoAct));
}

void Window_CW::ShowBack(std::function<void()> act) { Show(true, "", Lang("123"), Buttons::YesNo, std::move(act)); }

void Window_CW::ShowReStart(std::function<void()> act) {
  Show(true, Lang("138"), Lang("129"), Buttons::YesNo, std::move(act));
}

void Window_CW::ShowReSelect(std::function<void()> Yact, std::function<void()> Nact) {
  Show(true, "", Lang("173"), Buttons::YesNo, std::move(Yact), std::move(Nact));
}

void Window_CW::ShowConFall() { Show(false, "", Lang("110"), Buttons::Ok); }

void Window_CW::ShowQuickMove(std::function<void()> yesAction) {
  // Passes no title, so the one already on the dialog stays, and plays no sound.
  Show(false, std::nullopt, Lang("11"), Buttons::YesNo, std::move(yesAction));
}

void Window_CW::ShowRewardGold(int Num) {
  Show(true, "", Replace(Lang(TextID::RewardGold), "[num]", std::to_string(Num)), Buttons::Ok);
}

void Window_CW::ShowAppraiseConfirm(int) { Show(true, "", Lang(TextID::ApriseContent), Buttons::Ok); }

void Window_CW::ShowAd(int Num) {
  AdManager* ads = AdManager::Instance();
  // Asks for the same advert type that is shown below. A missing manager is treated like an advert
  // that is not ready.
  if (!ads || !ads->IsRewardAdOk(Q_SDK::ADTYPE::A_Auto)) {
    if (Window_CW* cw = OpenWindow()) cw->ShowAdNotReady();
    return;
  }
  ads->ShowRewardAd(
      [Num](bool rewarded) {
        // Without the reward neither the gold nor the advert count changes.
        if (!rewarded) return;
        DataMgr::SetGold(DataMgr::Gold() + Num);
        DataMgr::SetAdCount(DataMgr::AdCount() + 1);
        if (UIRoot* root = UIRoot::Instance())
          root->ShowFloatingText(Replace(Lang(TextID::RewardGold), "[num]", std::to_string(Num)), true);
        // After SetGold, so that the windows draw the new balance.
        RefreshGoldDisplay();
        GameAnalysis::VideoGetGold();
      },
      Q_SDK::ADTYPE::A_Auto);
}

QUORVAN_COMPONENT(Window_CW, WindowBase, FIELD(Bg), FIELD(m_CWTitleText), FIELD(m_CWContent), FIELD(m_CWOKText),
                  FIELD(m_CWYesText), FIELD(m_CWNoText), FIELD(m_Icon), FIELD(m_CWYNGo), FIELD(m_CWOkGo),
                  METHOD(Btn_CWYes), METHOD(Btn_CWCancel));

namespace {
// The phone's back-to-title question, a chapter's replay question, the tutorial's and the
// interface's skip questions and the main window's notices and prices are asked in the
// common dialog.
// Shows a question or notice in the common dialog; false when the dialog could not open.
template <class Show>
bool InDialog(Show show) {
  // The result says only whether the question was put; the player's answer comes later through the
  // callbacks.
  Window_CW* cw = Window_CW::OpenWindow();
  if (!cw) return false;
  show(*cw);
  return true;
}

// The constant exists so that its initialiser runs at program start and fills the links; its value
// is not used.
[[maybe_unused]] const bool kGameCalls = [] {
  PhoneSetting::AskBackToStart = [](std::function<void()> yes) {
    // Capturing by reference works because InDialog calls this lambda before it returns, while
    // `yes` still exists.
    return InDialog([&](Window_CW& cw) { cw.ShowBack(std::move(yes)); });
  };
  SceneLinks::AskReplay = [](std::function<void()> yes, std::function<void()> no) {
    return InDialog([&](Window_CW& cw) { cw.ShowReSelect(std::move(yes), std::move(no)); });
  };
  SceneLinks::AskSkipGuide = [](std::function<void()> yes) {
    return InDialog([&](Window_CW& cw) { cw.ShowSkipGuide(std::move(yes)); });
  };
  SceneLinks::ShowClueTip = [](const ClueInfo* clue, std::function<void()> done) {
    // Goes through the queue, not straight to ShowCWClueTip, so that clues found in quick
    // succession are each seen.
    return InDialog([&](Window_CW& cw) { cw.QueueClueTip(clue, std::move(done)); });
  };
  SceneLinks::AskBuyTip = [](int price, std::function<void()> yes) {
    return InDialog([&](Window_CW& cw) { cw.ShowBuyTipConfirm(price, std::move(yes)); });
  };
  SceneLinks::AskAdvertGold = [](int num) { return InDialog([&](Window_CW& cw) { cw.ShowADConfirm(num); }); };
  return true;
}();
const UiLinks::Owner kCwUiLinks([] {
  UiLinks::AskSkipAnim = [](std::function<void()> yes, std::function<void()> no) {
    // If the dialog cannot open, this counts as a no, so the caller still gets an answer. `no` is
    // moved only in the first branch and is intact in the other.
    if (Window_CW* cw = Window_CW::OpenWindow()) cw->ShowSkipAnim(std::move(yes), std::move(no));
    else if (no) no();
  };
});
}  // namespace
