#include "ui/ui_links.h"

#include <set>

#include "gamedata/data_mgr.h"
#include "gamedata/language_manager.h"
#include "ui/sound_manager.h"

void UiLinks::Effect(const std::string& name) {
  if (PlayEffect) PlayEffect(name);
  else if (SoundManager* s = SoundManager::Instance()) s->PlayEffect(name);
}

void UiLinks::ResumeMusic() {
  if (PlayBGM) PlayBGM();
  else if (SoundManager* s = SoundManager::Instance()) s->PlayBGM();
}

void UiLinks::PauseMusic() {
  if (PauseBGM) PauseBGM();
  else if (SoundManager* s = SoundManager::Instance()) s->PauseBGM();
}

std::string UiLinks::Text(const std::string& id) { return GetText ? GetText(id) : LanguageManager::GetText1(id); }

bool UiLinks::Done(const std::string& key) { return IsDo ? IsDo(key) : DataMgr::IsDo(key); }

namespace {
std::set<std::string>& Warned() {
  static std::set<std::string> names;
  return names;
}
}  // namespace

void UiLinks::WarnUnset(const char* name) {
  if (Warned().insert(name).second)
    engine::LogWarning(std::string("UiLinks::") + name + " is not set yet: the tap takes its fallback");
}

void UiLinks::Reset() {
  Warned().clear();
  GetText = nullptr;
  IsDo = nullptr;
  StartChat = nullptr;
  CheckChatEnd = nullptr;
  AskSkipAnim = nullptr;
  PlayEffect = nullptr;
  PlayBGM = nullptr;
  PauseBGM = nullptr;
  SetCanTouch = nullptr;
  SetCanUITouch = nullptr;
  ShowTop = nullptr;
  ShowTopID = nullptr;
  ShowFloatingText = nullptr;
  ShowMidText = nullptr;
  TapOperationItem = nullptr;
  OperationValue = nullptr;
  LockSolved = nullptr;
}
