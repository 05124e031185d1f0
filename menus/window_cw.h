#pragma once
// The one common dialog: every confirmation, notice and clue-received card. It also holds the
// gold rule: hints and puzzle skips are paid only through ShowBuyTipConfirm and
// ShowSkipConfirm, and gold is earned in play only through ShowAd (a rewarded advert).
//
// Each Show operation works in one order: the sound "sound_102" (not in ShowConFall and
// ShowQuickMove), the title, the body, the button group (which clears both callbacks), then
// the callbacks. Every button closes the dialog before its callback runs, so a callback may
// show the dialog again with new content.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "ui/window_base.h"

struct ClueInfo;

class Window_CW : public WindowBase {
 public:
  // The one dialog, made on first use, shown and in front of its layer.
  static Window_CW* OpenWindow();
  void Init(WindowName Name) override;

  // The button groups: OK alone, or Yes and No. Both clear the callbacks.
  void OpenCWOk();
  void OpenCWYesNo();
  // A body 360 or more wide is aligned middle-left, a shorter one middle-centre.
  void CheckLength();
  // Yes and OK: the button sound, the dialog closes, then the Yes callback when set.
  void Btn_CWYes();
  // No: the button sound, the dialog closes, then the cancel callback when set.
  void Btn_CWCancel();

  // The clue-received card: the clue's name and picture; `act` runs 1 s later and the dialog
  // closes itself 1.01 s after the call, whatever it shows by then. An advert that comes over
  // the card and goes starts those times again from the frame that finds it gone.
  void ShowCWClueTip(const ClueInfo* info, std::function<void()> act);
  // A clue's card shown so that it never hides another: while a card is up, the next waits
  // for it to close and then shows for its own time.
  void QueueClueTip(const ClueInfo* info, std::function<void()> act);
  void ShowDeleteData(std::function<void()> act);
  // Not enough gold: Yes offers a rewarded advert worth 2 gold.
  void ShowGoldNotEnough();
  void ShowADConfirm(int Num);
  void ShowAdNotReady();
  void ShowAdEnough();
  // Price dialogs of the gold rule: Yes pays `ConsumeNum` and then runs `YesCallback`.
  void ShowSkipConfirm(int ConsumeNum, std::function<void()> YesCallback);
  void ShowBuyTipConfirm(int ConsumeNum, std::function<void()> YesCallback);
  void ShowGameRule(const std::string& ID);
  void ShowSkipGuide(std::function<void()> act);
  void ShowSkipAnim(std::function<void()> Yesact, std::function<void()> NoAct);
  void ShowBack(std::function<void()> act);
  void ShowReStart(std::function<void()> act);
  void ShowReSelect(std::function<void()> Yact, std::function<void()> Nact);
  void ShowConFall();
  void ShowQuickMove(std::function<void()> yesAction);
  // After a store purchase of `Num` gold, and the store's rating question.
  void ShowRewardGold(int Num);
  void ShowAppraiseConfirm(int Num);

  // Earning gold: a rewarded advert, or the not-ready notice when none can be shown. Each
  // reward adds `Num` gold and one watched advert.
  static void ShowAd(int Num);

  std::vector<engine::Ref<engine::GameObject>> Bg;
  engine::Ref<engine::Text> m_CWTitleText;
  engine::Ref<engine::Text> m_CWContent;
  engine::Ref<engine::Text> m_CWOKText;
  engine::Ref<engine::Text> m_CWYesText;
  engine::Ref<engine::Text> m_CWNoText;
  engine::Ref<engine::Image> m_Icon;
  engine::Ref<engine::GameObject> m_CWYNGo;
  engine::Ref<engine::GameObject> m_CWOkGo;

  std::function<void()> m_YesCallback;
  std::function<void()> m_CancelCallback;

 private:
  enum class Buttons { Ok, YesNo };
  bool clueCardUp_ = false;
  std::deque<std::pair<const ClueInfo*, std::function<void()>>> clueCards_;
  // One Show operation in the fixed order; no title leaves the title as it is.
  void Show(bool sound, std::optional<std::string> title, const std::string& body, Buttons buttons,
            std::function<void()> yes = nullptr, std::function<void()> no = nullptr);
  void OpenGroup(Buttons buttons);
  // The card's 1 s and 1.01 s, counted from now; `closedAdverts` is the advert count when they start.
  void ClueTipTimes(std::function<void()> act, int closedAdverts);
  // The Yes of both price dialogs.
  static void GoldRule(int price, const std::function<void()>& YesCallback);
  void SetCard(bool clue);
};
