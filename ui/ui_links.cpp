#include "ui/ui_links.h"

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
