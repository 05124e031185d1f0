/*
 * Stands in for the Java advert class: it defines the static methods the game calls and answers
 * with messages to the game's native callback object. A show call goes through Show, which first
 * asks IsReady; that needs a successful init and a network, then takes a readiness set by a test
 * or else the profile's answer. A rewarded video's ending comes from a queue of scripted outcomes,
 * with the profile's outcome when the queue is empty. The mutex guards the readiness map and that
 * queue.
 */
#include <nlohmann/json.hpp>

#include "host/host.h"
#include "host/simulations.h"

namespace host {
namespace {
// Indexed by the numeric value of AdKind in Show, so the order here must follow the enum.
const char* const kKindNames[] = {"rewarded video", "interstitial",      "banner",
                                  "cube",           "full-screen video", "express feed"};
}

AdAndroidSim::AdAndroidSim(Host& host, std::string className) : JavaClass(std::move(className)), host_(host) {
  const JavaType V = JavaType::Void, B = JavaType::Boolean;
  DefineStatic("init", V, {JString()}, [this](const JavaInvocation& c) {
    std::string text = c.args[0].AsString();
    // With exceptions switched off, text that does not parse gives a discarded value, which is not
    // an object either; one test therefore catches both bad syntax and a wrong type.
    auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!json.is_object())
      throw JavaException("org.json.JSONException", "Value " + text + " cannot be converted to JSONObject");
    // Reached after the check, so a refused configuration leaves the earlier one and the
    // initialised state alone.
    config_ = text;
    initialised_ = true;
    SendToGame(kNativeCallBackObject, "InitCallBack", "init success");
    return JavaValue();
  });
  // Starts nothing; it reports whether an init has already succeeded.
  DefineStatic("retryInitSdk", B, {}, [this](const JavaInvocation&) { return JavaValue(initialised_); });

  const std::pair<const char*, AdKind> readiness[] = {{"isRewardVideoReady", AdKind::RewardVideo},
                                                      {"isInterstitialReady", AdKind::Interstitial},
                                                      {"isBannerReady", AdKind::Banner},
                                                      {"isCubeReady", AdKind::Cube},
                                                      {"isFullScreenVideoReady", AdKind::FullScreenVideo},
                                                      {"isExpressFeedReady", AdKind::ExpressFeed}};
  // `kind` is copied into the handler because the table is local to the constructor and is gone by
  // the time the game calls.
  for (const auto& [method, kindOf] : readiness)
    DefineStatic(method, B, {}, [this, kind = kindOf](const JavaInvocation&) { return JavaValue(IsReady(kind)); });

  // The names are matched against what the game calls, so their spelling, "showInterteristal"
  // included, must stay as it is.
  const std::pair<const char*, AdKind> shows[] = {{"showRewardVideo", AdKind::RewardVideo},
                                                  {"showInterteristal", AdKind::Interstitial},
                                                  {"showBanner", AdKind::Banner},
                                                  {"showCube", AdKind::Cube},
                                                  {"showFullScreenVideo", AdKind::FullScreenVideo},
                                                  {"showExpressFeedAd", AdKind::ExpressFeed}};
  for (const auto& [method, kindOf] : shows)
    DefineStatic(method, V, {}, [this, kind = kindOf](const JavaInvocation&) {
      Show(kind);
      return JavaValue();
    });

  // Makes a handler that clears one flag. The member pointer is captured by value, so the handlers
  // do not depend on this local helper.
  auto hide = [this](bool AdAndroidSim::*flag) {
    return [this, flag](const JavaInvocation&) {
      this->*flag = false;
      return JavaValue();
    };
  };
  DefineStatic("hideBanner", V, {}, hide(&AdAndroidSim::banner_));
  DefineStatic("hideCube", V, {}, hide(&AdAndroidSim::cube_));
  DefineStatic("hideExpressFeedAd", V, {}, hide(&AdAndroidSim::feed_));
  DefineStatic("OnExit", V, {}, [](const JavaInvocation&) { return JavaValue(); });
}

void AdAndroidSim::SetReady(AdKind kind, bool ready) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The override outlasts a show: Show does not clear it, so the kind keeps this answer until it
  // is set again.
  ready_[kind] = ready;
}

void AdAndroidSim::ScriptRewardOutcome(RewardOutcome outcome) {
  std::lock_guard<std::mutex> lock(mutex_);
  rewardScript_.push_back(outcome);
}

// An override cannot make an advert ready before init or without a network, as those tests come
// first.
bool AdAndroidSim::IsReady(AdKind kind) const {
  if (!initialised_ || !host_.profile().networkOn()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = ready_.find(kind);
  return it != ready_.end() ? it->second : host_.profile().answers.advertsReady;
}

void AdAndroidSim::Show(AdKind kind) {
  // Called before the lock below is taken, since IsReady locks the same non-recursive mutex.
  // Returning here also leaves a scripted outcome in the queue for the next video that really
  // shows.
  if (!IsReady(kind)) {
    SendToGame(kNativeCallBackObject, "AdLog",
               std::string("no ") + kKindNames[static_cast<int>(kind)] + " ready to show");
    return;
  }
  switch (kind) {
    case AdKind::RewardVideo: {
      RewardOutcome outcome = host_.profile().answers.rewardedVideo;
      {
        // The lock covers just the queue and is released before messages go to the game.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!rewardScript_.empty()) {
          outcome = rewardScript_.front();
          rewardScript_.pop_front();
        }
      }
      if (outcome == RewardOutcome::PlayFailed) {
        SendToGame(kNativeCallBackObject, "AdLog", "rewarded video failed to play");
        break;
      }
      if (outcome == RewardOutcome::Rewarded || outcome == RewardOutcome::RewardedTwice)
        SendToGame(kNativeCallBackObject, "RewardCallBack", "1");
      // The sequence per outcome: Rewarded sends one reward then the close, RewardedTwice two
      // rewards then the close, Closed the close alone, and NoAnswer nothing. Rewards go out
      // before the close.
      if (outcome == RewardOutcome::RewardedTwice) SendToGame(kNativeCallBackObject, "RewardCallBack", "1");
      if (outcome != RewardOutcome::NoAnswer) SendToGame(kNativeCallBackObject, "RewardClose", "");
      break;
    }
    case AdKind::Interstitial: SendToGame(kNativeCallBackObject, "InterstitialClose", ""); break;
    case AdKind::FullScreenVideo: SendToGame(kNativeCallBackObject, "AdLog", "full-screen video closed"); break;
    case AdKind::Banner: banner_ = true; break;
    case AdKind::Cube: cube_ = true; break;
    case AdKind::ExpressFeed: feed_ = true; break;
  }
}

}  // namespace host
