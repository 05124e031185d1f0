/*
 * Runs the settings page, from the sound switch and the language page to the way back to the title
 * and the store links. Init places the knob and its sprite at once from the saved sound state,
 * while Btn_SoundSet flips that state and slides the knob. A language choice goes through
 * ChangeLanguage, which raises a static event that other windows join through the link at the end.
 * The owner's id is read from the phone window, so that needs its owner before Init runs.
 */
#include "phone/phone_setting.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/media/audio.h"
#include "engine/tween/shortcuts.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/game_links.h"
#include "foundation/platform.h"
#include "foundation/secret_settings.h"
#include "gamedata/data_mgr.h"
#include "gamedata/extension.h"
#include "gamedata/language_manager.h"
#include "phone/window_phone.h"
#include "scenes/scene_links.h"
#include "ui/sound_manager.h"
#include "ui/ui_root.h"

namespace {
// Sprite names for the asset lookup, not captions: they must match the assets and are not to be
// translated.
constexpr const char* kSoundOn = "开关按钮On";
constexpr const char* kSoundOff = "开关按钮Off";

// An owner AB gives ab, from which the callers build the text key mab and the sprite name mabicon.
// Without a phone window the id is empty.
std::string OwnerId() {
  Window_Phone* phone = Window_Phone::Instance();
  std::string id = phone ? phone->m_PhoneOwner : std::string();
  // The unsigned char parameter matters: tolower is undefined for the negative values a plain char
  // can hold.
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return id;
}

void SetSprite(engine::Image* image, const char* name) {
  if (image) image->sprite = AssetBundleManager::GetSprite(name);
}
}  // namespace

void PhoneSetting::Init() {
  GameBase::Init();
  if (DataMgr::IsOpenSound()) {
    // The same two ends as in Btn_SoundSet's slide, 24 for on and -24 for off; change them
    // together.
    if (m_SoundBtn) m_SoundBtn->SetLocalPosition({24, 0, 0});
    SetSprite(m_SoundBtnImg.Get(), kSoundOn);
  } else {
    // The knob sits where its Off sprite belongs.
    if (m_SoundBtn) m_SoundBtn->SetLocalPosition({-24, 0, 0});
    SetSprite(m_SoundBtnImg.Get(), kSoundOff);
  }
  InitLanguageBtn();
  if (engine::Image* icon = m_OwnerIcon.Get()) icon->sprite = AssetBundleManager::GetSprite("m" + OwnerId() + "icon");
  RefreLanguage();
}

void PhoneSetting::InitLanguageBtn() {
  engine::RectTransform* container = LanguageBtnContainer.Get();
  if (!container) return;
  // All buttons are hidden first, so that on the narrow path only the two switched on at the end
  // show, whatever the scene left active.
  for (int i = 0; i < container->childCount(); ++i) container->GetChild(i)->gameObject()->SetActive(false);
  const bool all = !Q_SDK::Platform::IsAndroid() || Q_SDK::Platform::IsGooglePlay();
  if (all) {
    for (int i = 0; i < container->childCount(); ++i) container->GetChild(i)->gameObject()->SetActive(true);
    return;
  }
  if (m_ChineseBtn1) m_ChineseBtn1->SetActive(true);
  if (m_ChineseBtn2) m_ChineseBtn2->SetActive(true);
}

void PhoneSetting::RefreLanguage() {
  if (m_OwnerName) Extension::SetText(m_OwnerName.Get(), "m" + OwnerId());
  // Pairs of text and caption key. An unset field gives null here and is skipped in the loop.
  const std::pair<engine::Text*, const char*> captions[] = {
      {m_SoundTitleText.Get(), "113"}, {m_LanguageSetting.Get(), "112"}, {m_MoreText.Get(), "140"},
      {m_DZText.Get(), "125"},         {m_BackTitle.Get(), "141"},       {m_LanguageText.Get(), "100"},
      {m_PageText.Get(), "112"},       {m_BackBtnText.Get(), "155"}};
  for (const auto& [text, id] : captions)
    if (text) Extension::SetText(text, id);
}

void PhoneSetting::Btn_SoundSet() {
  // The tap's own sound plays only while sound is still on.
  SoundManager::PlayBtnClick();
  // Read once, before the flip, since the steps below all follow the old state: true saves false,
  // sets the volume to 0 and sends the knob to -24.
  const bool wasOn = DataMgr::IsOpenSound();
  DataMgr::SetIsOpenSound(!wasOn);
  engine::AudioListener::SetVolume(wasOn ? 0.0f : 1.0f);
  if (engine::RectTransform* knob = m_SoundBtn.Get()) engine::DOLocalMove(knob, {wasOn ? -24.0f : 24.0f, 0, 0}, 0.15f);
  SetSprite(m_SoundBtnImg.Get(), wasOn ? kSoundOff : kSoundOn);
}

void PhoneSetting::Btn_LanguageSetting() {
  SoundManager::PlayBtnClick();
  if (engine::RectTransform* page = m_LanguageSettingPage.Get()) {
    // Switched on before the slide, because closing leaves the page inactive.
    page->gameObject()->SetActive(true);
    engine::DOLocalMove(page, {0, 0, 0}, 0.15f).SetEase(engine::Ease::OutQuad);
  }
}

void PhoneSetting::Btn_CloseLanguagePage() {
  SoundManager::PlayBtnClick();
  // Put aside, the page is hidden: beside a screen wider than its move it would still show.
  if (engine::RectTransform* page = m_LanguageSettingPage.Get()) {
    engine::Ref<engine::RectTransform> ref(page);
    engine::DOLocalMove(page, {500, 0, 0}, 0.15f).OnComplete([ref] {
      // The position is tested because the page may have been opened again meanwhile: at 500 it is
      // hidden, but one drawn back towards 0 stays visible.
      if (engine::RectTransform* p = ref.Get(); p && p->localPosition().x >= 499.0f) p->gameObject()->SetActive(false);
    });
  }
}

void PhoneSetting::ChangeLanguage(int index) {
  // Without a manager the index goes straight into the saved data, so the listeners called next
  // still find the choice stored.
  if (LanguageManager* lang = LanguageManager::Instance()) lang->ChangeLanguage(index);
  else DataMgr::SetLanguage(index);
  ChangeLanguageEvent.Invoke();
  Btn_CloseLanguagePage();
}

void PhoneSetting::Btn_BackToStart() {
  SoundManager::PlayBtnClick();
  if (!AskBackToStart) return;
  // Captures nothing from the page and looks the root up only when the answer comes, as the page
  // may be gone by then.
  AskBackToStart([] {
    UIRoot* root = UIRoot::Instance();
    auto back = [] {
      GameLinks::BackToStart();
      // The root is looked up again, not kept from before BackToStart, which may have changed it.
      if (UIRoot* r = UIRoot::Instance()) r->HideBlack(0.3f);
    };
    // The return is handed to ShowBlack as its callback; with no root there is nothing to fade, so
    // it runs directly.
    if (root) root->ShowBlack(0.3f, back);
    else back();
  });
}

void PhoneSetting::OpenStore(const char* setting) {
  SoundManager::PlayBtnClick();
  // The setting key counts only in this branch. A platform that is neither Android nor iOS gets
  // the click sound and nothing more.
  if (Q_SDK::Platform::IsAndroid() && !Q_SDK::Platform::IsGooglePlay())
    engine::Application::OpenURL(Quorvan::Core::SecretSettings::Get(setting));
  else if (Q_SDK::Platform::IsAndroid() || Q_SDK::Platform::IsiOS()) engine::Application::OpenURL("");
}

void PhoneSetting::Btn_MoreGame() { OpenStore("storeMoreGamesUrl"); }
void PhoneSetting::Btn_ZC() { OpenStore("storeRatingUrl"); }

QUORVAN_COMPONENT(PhoneSetting, GameBase, FIELD(m_OwnerName), FIELD(m_OwnerIcon), FIELD(m_SoundTitleText),
                  FIELD(m_LanguageSetting), FIELD(m_LanguageText), FIELD(m_MoreText), FIELD(m_DZText),
                  FIELD(m_BackTitle), FIELD(m_PageText), FIELD(m_BackBtnText), FIELD(m_SoundBtn), FIELD(m_SoundBtnImg),
                  FIELD(m_LanguageSettingPage), FIELD(LanguageBtnContainer), FIELD(m_ChineseBtn1), FIELD(m_ChineseBtn2),
                  METHOD(Btn_SoundSet), METHOD(Btn_LanguageSetting), METHOD(Btn_CloseLanguagePage),
                  METHOD(ChangeLanguage), METHOD(Btn_BackToStart), METHOD(Btn_MoreGame), METHOD(Btn_ZC));

namespace {
// The main window follows the language the settings choose.
[[maybe_unused]] const bool kSettingSceneCalls = (
    SceneLinks::ListenLanguageChange =
        [](engine::Object* owner, std::function<void()> listener) {
          // Dropping the owner's earlier listener first keeps one per owner, so registering twice
          // does not make it run twice per change.
          PhoneSetting::ChangeLanguageEvent.RemoveOwner(owner);
          PhoneSetting::ChangeLanguageEvent.Add(engine::Ref<engine::Object>(owner), std::move(listener));
        },
    true);
}  // namespace
