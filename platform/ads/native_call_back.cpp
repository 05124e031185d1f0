/*
 * Receives advert messages on a child object of "Q_SDK" and passes closes and rewards to the event
 * bus, without calling AdManager itself.
 */
#include "platform/ads/native_call_back.h"

#include "foundation/event_center.h"
#include "foundation/log.h"

using Q_SDK::EventCenter;
using Q_SDK::EventCenterName;

void NativeCallBack::Create() {
  engine::GameObject* root = engine::GameObject::Find("Q_SDK");
  if (!root) return;
  engine::GameObject* go = engine::GameObject::Create("NativeCallBack", root);
  // Instance() has nothing to return until this has run, so the service layer's root must be made
  // before Create is called.
  s_instance = go->AddComponent<NativeCallBack>();
}

// The texts the Android side sends along are not read.
void NativeCallBack::InterstitialClose(std::string) { EventCenter::SendEvent(EventCenterName::InterstitialClose); }
void NativeCallBack::RewardClose(std::string) { EventCenter::SendEvent(EventCenterName::RewardClose); }
void NativeCallBack::RewardCallBack(std::string) { EventCenter::SendEvent(EventCenterName::RewardComplete); }
void NativeCallBack::InitCallBack(std::string str) { Log::i("===InitCallBack:" + str); }
void NativeCallBack::AdLog(std::string str) { Log::i("[NativeLog]" + str); }

// Registers the handlers by name; a new one needs its own METHOD entry.
QUORVAN_COMPONENT(NativeCallBack, engine::Behaviour, METHOD(InterstitialClose), METHOD(RewardClose),
                  METHOD(RewardCallBack), METHOD(InitCallBack), METHOD(AdLog));
