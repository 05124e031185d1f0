#include "menus/window_cw.h"

#include "foundation/delay_call_action.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/extension.h"
#include "gamedata/language_manager.h"
#include "ui/sound_manager.h"
#include "ui/window_manager.h"

Window_CW* Window_CW::OpenWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? wm->OpenWindow<Window_CW>(WindowName::Window_CW) : nullptr;
}

void Window_CW::ShowCWClueTip(const ClueInfo* info, std::function<void()> act) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect("sound_102");
  if (engine::Text* title = m_Title.Get()) Extension::SetText(title, info ? info->ID : std::string());
  if (engine::Text* content = m_Content.Get()) content->SetText("");
  if (engine::Image* icon = m_ClueIcon.Get()) {
    icon->sprite = info ? info->m_Sprite : nullptr;
    icon->gameObject()->SetActive(true);
  }
  // The dialog's own delays: dropped with the dialog.
  engine::Ref<Window_CW> self(this);
  if (auto* runner = Q_SDK::DelayCallAction::Instance()) {
    runner->DelayStart(1.0f, [self, act = std::move(act)] {
      if (self && act) act();
    });
    runner->DelayStart(1.01f, [self] {
      if (Window_CW* cw = self.Get()) {
        if (engine::Image* icon = cw->m_ClueIcon.Get()) icon->gameObject()->SetActive(false);
        cw->Close();
      }
    });
  }
}

void Window_CW::ShowADConfirm(int Num) {
  m_AdGold = Num;
  if (engine::Text* title = m_Title.Get()) Extension::SetText(title, "102");
  if (engine::Text* content = m_Content.Get()) {
    std::string text = Extension::ToLanguage("104");
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(Num));
    content->SetText(text);
  }
}

QUORVAN_COMPONENT(Window_CW, WindowBase, FIELD(m_Title), FIELD(m_Content), FIELD(m_ClueIcon));
