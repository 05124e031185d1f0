/*
 * Shows a text by typing it out, and offers buttons that open pages or lead back to the start.
 * ShowNotice can run again on an open page: it replaces the running typing and sets the developer
 * button for the platform. Page addresses are looked up by setting name when a button is pressed.
 */
#include "menus/window_notice.h"

#include "foundation/platform.h"
#include "menus/menu_helpers.h"
#include "engine/core/application.h"
#include "engine/tween/shortcuts.h"
#include "foundation/game_links.h"
#include "foundation/secret_settings.h"
#include "gamedata/language_manager.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/scene_links.h"
#include "ui/sound_manager.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

Window_Notice* Window_Notice::OpenNoticePage(const std::string& DesID) {
  WindowManager* wm = WindowManager::Instance();
  Window_Notice* notice = wm ? wm->OpenWindow<Window_Notice>(WindowName::Window_Notice) : nullptr;
  if (notice) notice->ShowNotice(DesID);
  return notice;
}

void Window_Notice::ShowNotice(const std::string& DesID) {
  LanguageManager* lang = LanguageManager::Instance();
  const std::string notice = lang ? lang->GetText(DesID) : DesID;
  if (engine::Text* text = m_NoticeText.Get()) {
    // The old typing is stopped first, or two tweens would write to the same text.
    if (typing_.valid()) typing_.Kill(false);
    text->SetText("");
    // The time grows with the length, so the pace stays even: 40 characters at the default 0.05 s
    // take 2 s.
    typing_ = engine::DOText(text, notice, m_PerWordSpeed * static_cast<float>(menus::CharCount(notice)));
  }
  engine::GameObject* tapTap = m_TapTapBtn ? m_TapTapBtn->gameObject() : nullptr;
  if (!tapTap) return;
  // Android shows the button except in the Google Play build, and the iPhone hides it; on other
  // platforms it keeps the state it had.
  if (Q_SDK::Platform::IsAndroid()) tapTap->SetActive(!Q_SDK::Platform::IsGooglePlay());
  else if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) tapTap->SetActive(false);
}

void Window_Notice::OpenSetting(const char* name) {
  engine::Application::OpenURL(Quorvan::Core::SecretSettings::Get(name));
}

void Window_Notice::Btn_DZ() {
  menus::PlayButtonSound();
  const bool iPhone = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer;
  if (Q_SDK::Platform::IsAndroid() && !Q_SDK::Platform::IsGooglePlay()) OpenSetting("noticeStorePageUrl");
  else if (Q_SDK::Platform::IsAndroid() || iPhone) engine::Application::OpenURL("");
}

void Window_Notice::Btn_weibo() {
  menus::PlayButtonSound();
  OpenSetting("noticeSocialPageUrl");
}

void Window_Notice::Btn_TapTap() {
  menus::PlayButtonSound();
  OpenSetting("noticeDeveloperPageUrl");
}

void Window_Notice::Btn_BackToStart() {
  menus::PlayButtonSound();
  UIRoot* root = UIRoot::Instance();
  // Closing waits for the black cover, so the player does not see the page vanish. The callback
  // captures nothing and looks up each manager again, because this window is destroyed in its
  // first step. The cover is lifted last, whether or not a mission was open.
  auto whenBlack = [] {
    if (WindowManager* wm = WindowManager::Instance()) wm->CloseWindow(WindowName::Window_Notice, true);
    MissionManager* missions = MissionManager::Instance();
    if (missions && missions->m_MissionNow) GameLinks::BackToStart();
    if (UIRoot* r = UIRoot::Instance()) r->HideBlack(0.5f);
  };
  // With no UI root there is no cover to wait for, so the same steps run at once.
  if (root) root->ShowBlack(0.5f, whenBlack);
  else whenBlack();
}

void Window_Notice::Close() {
  if (typing_.valid()) typing_.Complete(true);
  WindowBase::Close();
}

QUORVAN_COMPONENT(Window_Notice, WindowBase, FIELD(m_NoticeText), FIELD(m_PerWordSpeed), FIELD(m_WeiboBtn),
                  FIELD(m_TapTapBtn), METHOD(Btn_DZ), METHOD(Btn_weibo), METHOD(Btn_TapTap), METHOD(Btn_BackToStart));

namespace {
// The last chapter's end opens the notice page.
[[maybe_unused]] const bool kNoticeSceneCalls = (
    SceneLinks::OpenNoticePage = [](const std::string& textId) { Window_Notice::OpenNoticePage(textId); }, true);
}  // namespace
