#include "ui/window_base.h"

#include "ui/sound_manager.h"

void WindowBase::Open() {
  engine::GameObject* go = gameObject();
  if (!go->activeInHierarchy()) go->SetActive(true);
  go->SetAsLastSibling();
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
