#include "menus/window_cw.h"

#include "gamedata/language_manager.h"
#include "ui/sound_manager.h"
#include "ui/window_manager.h"

namespace {
std::string Text(const std::string& id) {
  LanguageManager* lang = LanguageManager::Instance();
  return lang ? lang->GetText(id) : id;
}
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->SetText(value);
}
void Effect(const std::string& name) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(name);
}
}  // namespace

Window_CW* Window_CW::OpenWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? wm->OpenWindow<Window_CW>(WindowName::Window_CW) : nullptr;
}

void Window_CW::OpenCWYesNo() {
  SetText(m_CWYesText, Text("151"));
  SetText(m_CWNoText, Text("152"));
  if (engine::GameObject* ok = m_CWOkGo.Get()) ok->SetActive(false);
  if (engine::GameObject* yn = m_CWYNGo.Get()) yn->SetActive(true);
  m_YesCallback = nullptr;
  m_CancelCallback = nullptr;
}

void Window_CW::ShowReSelect(std::function<void()> Yact, std::function<void()> Nact) {
  Effect("sound_102");
  SetText(m_CWTitleText, "");
  SetText(m_CWContent, Text("173"));
  OpenCWYesNo();
  m_YesCallback = std::move(Yact);
  m_CancelCallback = std::move(Nact);
}

void Window_CW::Btn_CWYes() { Answer(m_YesCallback); }
void Window_CW::Btn_CWCancel() { Answer(m_CancelCallback); }

// The dialog closes before the callback runs, so a callback may show the dialog again.
void Window_CW::Answer(std::function<void()> callback) {
  Effect("button");
  Close();
  if (callback) callback();
}

QUORVAN_COMPONENT(Window_CW, WindowBase, FIELD(m_CWTitleText), FIELD(m_CWContent), FIELD(m_CWOKText),
                  FIELD(m_CWYesText), FIELD(m_CWNoText), FIELD(m_CWYNGo), FIELD(m_CWOkGo), METHOD(Btn_CWYes),
                  METHOD(Btn_CWCancel));
