#pragma once
// The advert mediation SDK as the game's adapter reaches it: started with an app id and key,
// placements of rewarded videos and interstitials that load themselves again after each
// show, readiness, and shows with extra data. Every callback, log-only ones included, comes
// on the SDK's own thread, as on the phone.
//
//   auto& sdk = host::Host::Current().mediation();
//   sdk.ScriptRewarded(host::RewardOutcome::Closed);   // the next rewarded video closes early
//   sdk.WaitIdle();                                      // every callback so far delivered
//
// A shown advert pauses the game's playing sounds (the phone's audio focus goes to it).
// A placement loads `advertLoadSeconds` of the profile after it was added (or shown), on the
// world's unscaled clock, and only while the phone has network and the profile's
// "answers.advertsReady" gives fill (else the load fails and is tried again as long later). The world waits for the
// SDK's thread at the end of each frame, so a run of N frames sees the same callbacks on
// every machine.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "host/profile.h"

namespace host {

class Host;

// What the SDK hands to its callbacks beside the placement id: a JSON text of the advert's
// details, and for failures a code and a message.
struct MediationError {
  std::string code, message;
};

class MediationRewardedListener {
 public:
  virtual ~MediationRewardedListener() = default;
  virtual void OnRewardedLoaded(const std::string& placementId) = 0;
  virtual void OnRewardedLoadFailed(const std::string& placementId, const MediationError& error) = 0;
  virtual void OnRewardedPlayStart(const std::string& placementId, const std::string& info) = 0;
  virtual void OnRewardedPlayEnd(const std::string& placementId, const std::string& info) = 0;
  virtual void OnRewardedPlayFailed(const std::string& placementId, const MediationError& error,
                                    const std::string& info) = 0;
  virtual void OnRewardedClicked(const std::string& placementId, const std::string& info) = 0;
  virtual void OnRewardedReward(const std::string& placementId, const std::string& info) = 0;
  virtual void OnRewardedClosed(const std::string& placementId, bool rewarded, const std::string& info) = 0;
};

class MediationInterstitialListener {
 public:
  virtual ~MediationInterstitialListener() = default;
  virtual void OnInterstitialLoaded(const std::string& placementId) = 0;
  virtual void OnInterstitialLoadFailed(const std::string& placementId, const MediationError& error) = 0;
  virtual void OnInterstitialShown(const std::string& placementId, const std::string& info) = 0;
  virtual void OnInterstitialShowFailed(const std::string& placementId, const MediationError& error,
                                        const std::string& info) = 0;
  virtual void OnInterstitialClicked(const std::string& placementId, const std::string& info) = 0;
  virtual void OnInterstitialClosed(const std::string& placementId, const std::string& info) = 0;
  virtual void OnInterstitialVideoStart(const std::string& placementId, const std::string& info) = 0;
  virtual void OnInterstitialVideoEnd(const std::string& placementId, const std::string& info) = 0;
  virtual void OnInterstitialVideoFailed(const std::string& placementId, const MediationError& error) = 0;
};

// The SDK's own loading and bidding among its networks, reported per ad source.
class MediationSourceListener {
 public:
  virtual ~MediationSourceListener() = default;
  virtual void OnSourceLoadingStarted(const std::string& placementId, const std::string& info) = 0;
  virtual void OnSourceLoadingFinished(const std::string& placementId, const std::string& info) = 0;
  virtual void OnSourceLoadingFailed(const std::string& placementId, const MediationError& error,
                                     const std::string& info) = 0;
  virtual void OnSourceBiddingStarted(const std::string& placementId, const std::string& info) = 0;
  virtual void OnSourceBiddingFinished(const std::string& placementId, const std::string& info) = 0;
  virtual void OnSourceBiddingFailed(const std::string& placementId, const MediationError& error,
                                     const std::string& info) = 0;
};

// One call of the game on the SDK, as recorded.
struct MediationCall {
  std::string method;
  std::vector<std::string> args;
  int64_t frame = 0;
};

class MediationSdk {
 public:
  explicit MediationSdk(Host& host);
  ~MediationSdk();
  MediationSdk(const MediationSdk&) = delete;
  MediationSdk& operator=(const MediationSdk&) = delete;

  // ---- the game's calls (main thread; each is recorded) ----
  void Start(const std::string& appId, const std::string& appKey);
  void SetDebugLog(bool on);
  void SetRewardedListener(std::weak_ptr<MediationRewardedListener> listener);
  void SetInterstitialListener(std::weak_ptr<MediationInterstitialListener> listener);
  void SetSourceListener(std::weak_ptr<MediationSourceListener> listener);
  void AddRewardedPlacement(const std::string& placementId);
  void AddInterstitialPlacement(const std::string& placementId);
  bool RewardedReady(const std::string& placementId);
  bool InterstitialReady(const std::string& placementId);
  void ShowRewarded(const std::string& placementId, const std::map<std::string, std::string>& extra);
  void ShowInterstitial(const std::string& placementId, const std::map<std::string, std::string>& extra);

  // ---- tests ----
  // How the next shown rewarded video (or interstitial) ends; unscripted shows follow the
  // profile's "answers.rewardedVideo" (interstitials close).
  void ScriptRewarded(RewardOutcome outcome);
  void ScriptInterstitial(RewardOutcome outcome);
  // Blocks until every callback queued so far has run on the SDK's thread.
  void WaitIdle();
  bool started() const;
  int startCount() const;
  bool debugLog() const;
  std::string appId() const;
  std::string appKey() const;
  std::vector<MediationCall> Calls() const;
  std::vector<MediationCall> CallsTo(const std::string& method) const;
  // The SDK's thread (tests compare callback threads with it).
  std::thread::id threadId() const;

  // Loads that have come due (the world calls it each frame).
  void Tick();

 private:
  enum class Kind { Rewarded, Interstitial };
  struct Placement {
    Kind kind;
    std::string id;
    bool loaded = false;
    double dueAt = 0;  // unscaled world time of the next load
  };
  void Record(std::string method, std::vector<std::string> args);
  void Post(std::function<void()> callback);
  void Loop();
  double Now() const;
  Placement* Find(Kind kind, const std::string& id);
  bool Ready(Kind kind, const std::string& id);
  // A loaded advert of the placement taken for a show (false when none is ready).
  bool TakeLoaded(Kind kind, const std::string& id, std::string& info);
  RewardOutcome TakeOutcome(std::deque<RewardOutcome>& script, RewardOutcome fallback);
  std::string Info(const Placement& p) const;
  // A full-screen advert takes the phone's audio focus: what the game was playing pauses,
  // and comes back only when the game plays it again.
  void TakeAudioFocus();

  // Shows the advert to the person holding the phone, when one does; `closed` runs on the
  // SDK's thread once the person has closed it.
  bool ShowToPerson(Person::AdvertKind kind, std::function<void(bool watched)> closed);

  Host& host_;
  // False once this SDK is gone: a person's late answer is then dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
  std::thread::id threadId_;

  bool started_ = false;
  int startCount_ = 0;
  bool debugLog_ = false;
  std::string appId_, appKey_;
  std::weak_ptr<MediationRewardedListener> rewarded_;
  std::weak_ptr<MediationInterstitialListener> interstitial_;
  std::weak_ptr<MediationSourceListener> source_;
  std::vector<Placement> placements_;
  std::deque<RewardOutcome> rewardedScript_, interstitialScript_;
  std::vector<MediationCall> calls_;
  int hookIds_[2] = {0, 0};
  int shows_ = 0;
};

}  // namespace host
