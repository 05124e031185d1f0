#pragma once
// The process-wide event bus: listeners by name, each with an owner.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/static_state.h"

namespace Q_SDK {

enum class EventCenterName {
  PlayVideoName = 0,
  PlayInterstitialName = 1,
  RewardComplete = 2,
  RewardClose = 3,
  InterstitialClose = 4,
  AdClose = 5,
  PlayAd = 6,
  UserInfo = 7,
  LoginOut = 8,
  SwitchAccount = 9,
  IDFA = 10,
};

using EventAction = std::function<void(const std::any&)>;

struct EventStruct {
  engine::Ref<engine::Object> regTaget;
  const engine::Object* ownerIdentity = nullptr;
  EventAction action;
  uint64_t id = 0;
};

class EventCenter {
 public:
  static void AddEvent(engine::Object* owner, const std::string& name, EventAction action);
  static void AddEvent(engine::Object* owner, EventCenterName name, EventAction action);
  // Replaces every listener of the name by this one.
  static void SetEvent(engine::Object* owner, const std::string& name, EventAction action);
  static void SetEvent(engine::Object* owner, EventCenterName name, EventAction action);
  // Removes every listener of the owner, under every name.
  static void RemoveEvent(const engine::Object* owner);
  // Calls the live listeners of the name in registration order. A listener added by a
  // listener during the send is called later in the same send. Sent from another thread,
  // the send runs on the main thread in the next frame.
  static void SendEvent(const std::string& name, const std::any& argument = {});
  static void SendEvent(EventCenterName name, const std::any& argument = {});

  static size_t ListenerCount(const std::string& name);
  // An empty bus, as a new process has.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(EventCenter, ResetStatics);

 private:
  static std::map<std::string, std::vector<EventStruct>>& notifyDic();
};

}  // namespace Q_SDK

QUORVAN_ENUM_NAMES(Q_SDK::EventCenterName, {Q_SDK::EventCenterName::PlayVideoName, "PlayVideoName"},
                   {Q_SDK::EventCenterName::PlayInterstitialName, "PlayInterstitialName"},
                   {Q_SDK::EventCenterName::RewardComplete, "RewardComplete"},
                   {Q_SDK::EventCenterName::RewardClose, "RewardClose"},
                   {Q_SDK::EventCenterName::InterstitialClose, "InterstitialClose"},
                   {Q_SDK::EventCenterName::AdClose, "AdClose"}, {Q_SDK::EventCenterName::PlayAd, "PlayAd"},
                   {Q_SDK::EventCenterName::UserInfo, "UserInfo"}, {Q_SDK::EventCenterName::LoginOut, "LoginOut"},
                   {Q_SDK::EventCenterName::SwitchAccount, "SwitchAccount"}, {Q_SDK::EventCenterName::IDFA, "IDFA"});
