#pragma once
// The phone's settings page: the owner's name and icon, the sound switch, the language page,
// back to the title and the two store links. Raises the language-changed event that the
// main window, the phone and the dialogue window listen to.
#include <vector>

#include "engine/core/signal.h"
#include "engine/ui/ui.h"
#include "foundation/static_state.h"
#include "ui/game_base.h"

class PhoneSetting : public GameBase {
 public:
  void Init() override;
  void RefreLanguage();
  // Only the two Chinese buttons on an Android build outside Google Play.
  void InitLanguageBtn();
  void Btn_SoundSet();
  void Btn_LanguageSetting();
  void Btn_CloseLanguagePage();
  // Stores the language, then raises the event, then closes the page.
  void ChangeLanguage(int index);
  void Btn_BackToStart();
  void Btn_MoreGame();
  void Btn_ZC();

  // Raised after the player picks a language (the setting is stored first). Listeners are
  // added with their owner and dropped with it, or removed by owner.
  static inline engine::Signal<> ChangeLanguageEvent;
  static void ResetStatics() { ChangeLanguageEvent.Clear(); }
  QUORVAN_STATIC_STATE(PhoneSetting, ResetStatics);
  // Asks in the common dialog whether to go back to the title; `yes` runs on the answer. The
  // dialog's owner sets it when the program starts; false when no dialog could open.
  static inline bool (*AskBackToStart)(std::function<void()> yes) = nullptr;

  engine::Ref<engine::Text> m_OwnerName;
  engine::Ref<engine::Image> m_OwnerIcon;
  engine::Ref<engine::Text> m_SoundTitleText;
  engine::Ref<engine::Text> m_LanguageSetting;
  engine::Ref<engine::Text> m_LanguageText;
  engine::Ref<engine::Text> m_MoreText;
  engine::Ref<engine::Text> m_DZText;
  engine::Ref<engine::Text> m_BackTitle;
  engine::Ref<engine::Text> m_PageText;
  engine::Ref<engine::Text> m_BackBtnText;
  engine::Ref<engine::RectTransform> m_SoundBtn;
  engine::Ref<engine::Image> m_SoundBtnImg;
  engine::Ref<engine::RectTransform> m_LanguageSettingPage;
  engine::Ref<engine::RectTransform> LanguageBtnContainer;
  engine::Ref<engine::GameObject> m_ChineseBtn1;
  engine::Ref<engine::GameObject> m_ChineseBtn2;

 private:
  // The store page's address for this build; "" where the store opens an empty one.
  static void OpenStore(const char* setting);
};
