#include "ui/window_base.h"

#include "ui/sound_manager.h"
#include "ui/ui_root.h"

void WindowBase::Open() {
  engine::GameObject* go = gameObject();
  if (!go->activeInHierarchy()) go->SetActive(true);
  go->SetAsLastSibling();
  // A screen that opens clears the room's notice; the main window is the room's own frame, and
  // a dialogue dims the room with its notice beneath it.
  if (m_WindowName != WindowName::Window_Main && m_WindowName != WindowName::Window_Chat)
    if (UIRoot* root = UIRoot::Instance()) root->HideTop();
}

void WindowBase::Close() {
  engine::GameObject* go = gameObject();
  if (go->activeInHierarchy()) go->SetActive(false);
}

void WindowBase::Btn_CloseWindow() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(SoundName::button);
  Close();
}

QUORVAN_COMPONENT(WindowBase, engine::Behaviour, FIELD(m_Depth), METHOD(Btn_CloseWindow), METHOD(Open), METHOD(Close));
