#include "ui/ui_links.h"

#include "gamedata/data_mgr.h"
#include "gamedata/language_manager.h"

std::string UiLinks::Text(const std::string& id) { return GetText ? GetText(id) : LanguageManager::GetText1(id); }

bool UiLinks::Done(const std::string& key) { return IsDo ? IsDo(key) : DataMgr::IsDo(key); }

void UiLinks::Reset() {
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
