/*
 * Runs a lock pop-up's skip button: OnEnable writes the labels, Btn_Skip asks in the common dialog
 * and Btn_GameRule shows the rule text there. Caption and Btn_Skip look the price up separately by
 * SkipID, so label and question agree as long as the catalogue does. The dialog checks and takes
 * the gold; this component only hands it the callback that opens the lock.
 */
#include "menus/component_skip.h"

#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "gamedata/tip_manager.h"
#include "menus/window_cw.h"
#include "puzzles/lock_base.h"
#include "ui/sound_manager.h"

std::string ComponentSkip::Caption() const {
  std::string caption = LanguageManager::GetText1(std::to_string(static_cast<int>(TextID::BtnSkip)));
  // The price the skip asks, so that the button says it before the dialog does; a skip without
  // a price row says nothing more.
  const SkipManager* skips = SkipManager::Instance();
  // Without a skip manager the price counts as -1, which adds nothing to the caption; 0 adds the
  // free text and a positive price the gold text.
  const int price = skips ? skips->GetSkipGold(SkipID) : -1;
  if (price == 0) {
    caption += " · " + LanguageManager::GetText1("PriceFree");
  } else if (price > 0) {
    std::string gold = LanguageManager::GetText1("PriceGold");
    // Only the first "{0}" is filled, its 3 characters making way for the number: "{0} gold" at
    // price 5 gives "5 gold". A text without the mark is used unchanged.
    if (const size_t at = gold.find("{0}"); at != std::string::npos) gold.replace(at, 3, std::to_string(price));
    caption += " · " + gold;
  }
  return caption;
}

void ComponentSkip::OnEnable() {
  if (m_Text) m_Text->SetText(Caption());
  if (m_Text2) Extension::SetText(m_Text2.Get(), TextID::BtnRestry);
  if (m_Text3) Extension::SetText(m_Text3.Get(), "172");
  // An empty name means no precondition. The solved lock is looked at only when there is none or
  // it is already done.
  if (!m_NeedPreOperation.empty() && !GameDataManager::GetOpreationData(m_NeedPreOperation)) {
    StartCoroutine(WaitPreOperation());
  } else if (m_Lock && m_Lock->m_LockOpend) {
    SetEnabled(false);
  }
}

engine::Routine ComponentSkip::WaitPreOperation() {
  while (!GameDataManager::GetOpreationData(m_NeedPreOperation)) co_await engine::NextFrame();
}

void ComponentSkip::Btn_Skip() {
  SoundManager::PlayBtnClick();
  // A lock whose answer was right is already opening: nothing left to buy.
  if (m_Lock && m_Lock->InputLocked()) return;
  const SkipManager* skips = SkipManager::Instance();
  const int price = skips ? skips->GetSkipGold(SkipID) : -1;
  Window_CW* cw = Window_CW::OpenWindow();
  if (!cw) return;
  // The callback runs when the player confirms, perhaps much later, so it holds a Ref and checks
  // it instead of trusting `this`.
  cw->ShowSkipConfirm(price, [self = engine::Ref<ComponentSkip>(this)] {
    if (!self) return;
    // The lock is asked again because its state can change while the dialog is up. Opening it can
    // also destroy this component, hence the second check of `self` below.
    if (LockBase* lock = self->m_Lock.Get(); lock && !lock->InputLocked()) lock->LockOpen();
    if (self) self->gameObject()->SetActive(false);
  });
}

void ComponentSkip::Btn_GameRule() {
  SoundManager::PlayBtnClick();
  if (Window_CW* cw = Window_CW::OpenWindow()) cw->ShowGameRule(RuleID);
}

QUORVAN_COMPONENT(ComponentSkip, engine::Behaviour, FIELD(m_Text), FIELD(m_Text2), FIELD(m_Text3), FIELD(m_Lock),
                  FIELD(m_NeedPreOperation), FIELD(m_Num), FIELD(SkipID), FIELD(RuleID), METHOD(Btn_Skip),
                  METHOD(Btn_GameRule));
