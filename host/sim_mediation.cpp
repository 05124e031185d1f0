/*
 * Simulates an advert SDK: placements load on the world's clock, a show uses up a loaded advert,
 * and listeners hear of both from one worker thread. Decisions are made on the main thread, where
 * Tick settles due loads and the Show methods take an advert and an outcome. Each result is packed
 * into a closure, queued by Post and run by Loop in the order posted. The mutex guards the queue,
 * listeners, scripts, call record and start state; placements_ and shows_ are used without it and
 * so belong to the main thread. Nothing is delivered before Start, which creates the worker.
 */
#include "host/sim_mediation.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"
#include "host/host.h"

namespace host {

MediationSdk::MediationSdk(Host& host) : host_(host) {
  engine::World& world = host_.world();
  hookIds_[0] = world.AddFrameHook(engine::FramePhase::Input, [this] { Tick(); });
  // Callbacks of this frame's calls are delivered before the frame ends.
  hookIds_[1] = world.AddFrameHook(engine::FramePhase::Draw, [this] { WaitIdle(); });
}

// Loop returns only once stopping_ is set and the queue is empty, so callbacks already queued
// still run before join returns. If Start was never called the thread is not joinable, and joining
// it would throw.
MediationSdk::~MediationSdk() {
  *alive_ = false;
  {
    // The flag changes under the mutex so that the worker cannot test it, miss the notify and then
    // sleep for good, which would hang the join.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

double MediationSdk::Now() const { return host_.world().time().unscaledTime; }

// Takes the mutex itself, and std::mutex is not recursive, so callers must record before they
// lock; the other order would deadlock.
void MediationSdk::Record(std::string method, std::vector<std::string> args) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back({std::move(method), std::move(args), host_.world().time().frameCount});
}

void MediationSdk::Post(std::function<void()> callback) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable() || stopping_) return;  // not started: nobody to call back
    queue_.push_back(std::move(callback));
  }
  wake_.notify_one();
}

void MediationSdk::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // The wait ends on stopping_ or on work, so an empty queue here can only mean stopping. With
    // work left, the loop carries on even while stopping.
    if (queue_.empty()) return;  // stopping, nothing left
    auto job = std::move(queue_.front());
    queue_.pop_front();
    // Marks the job as running once it has left the queue; without it WaitIdle would see an empty
    // queue and return in the middle of a callback.
    busy_ = true;
    // The job runs unlocked, so a listener may call back into methods that take the mutex, and the
    // main thread can go on posting.
    lock.unlock();
    job();
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

// Returns at once when nothing was ever queued, as before Start. It must not be called from a
// callback: busy_ stays true until that callback returns, so the wait would never end.
void MediationSdk::WaitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void MediationSdk::Start(const std::string& appId, const std::string& appKey) {
  Record("Start", {appId, appKey});
  std::lock_guard<std::mutex> lock(mutex_);
  ++startCount_;
  appId_ = appId;
  appKey_ = appKey;
  // A repeated Start still counts and replaces the id and key, but keeps the one worker thread.
  if (started_) return;
  started_ = true;
  // Loop begins by locking the mutex held here, so threadId_ is set before any callback can run.
  thread_ = std::thread([this] { Loop(); });
  threadId_ = thread_.get_id();
}

void MediationSdk::SetDebugLog(bool on) {
  Record("SetDebugLog", {on ? "true" : "false"});
  std::lock_guard<std::mutex> lock(mutex_);
  debugLog_ = on;
}

// Only a weak reference is kept: the caller owns the listener, and callbacks that find it
// destroyed are dropped.
void MediationSdk::SetRewardedListener(std::weak_ptr<MediationRewardedListener> listener) {
  Record("SetRewardedListener", {});
  std::lock_guard<std::mutex> lock(mutex_);
  rewarded_ = std::move(listener);
}

void MediationSdk::SetInterstitialListener(std::weak_ptr<MediationInterstitialListener> listener) {
  Record("SetInterstitialListener", {});
  std::lock_guard<std::mutex> lock(mutex_);
  interstitial_ = std::move(listener);
}

void MediationSdk::SetSourceListener(std::weak_ptr<MediationSourceListener> listener) {
  Record("SetSourceListener", {});
  std::lock_guard<std::mutex> lock(mutex_);
  source_ = std::move(listener);
}

// The same id may exist once per kind, so both are compared. The pointer goes into placements_ and
// is good only until the next placement is added.
MediationSdk::Placement* MediationSdk::Find(Kind kind, const std::string& id) {
  for (auto& p : placements_)
    if (p.kind == kind && p.id == id) return &p;
  return nullptr;
}

// Adding a known placement again is recorded but changes nothing, so its load timer is not
// restarted. The timer runs from the adding, even if Start comes later.
void MediationSdk::AddRewardedPlacement(const std::string& placementId) {
  Record("AddRewardedPlacement", {placementId});
  if (!Find(Kind::Rewarded, placementId))
    placements_.push_back({Kind::Rewarded, placementId, false, Now() + host_.profile().advertLoadSeconds});
}

void MediationSdk::AddInterstitialPlacement(const std::string& placementId) {
  Record("AddInterstitialPlacement", {placementId});
  if (!Find(Kind::Interstitial, placementId))
    placements_.push_back({Kind::Interstitial, placementId, false, Now() + host_.profile().advertLoadSeconds});
}

// Losing the network hides a loaded advert without discarding it: loaded stays set, and the
// placement is ready again when the network returns. Call it without the mutex, which started()
// takes.
bool MediationSdk::Ready(Kind kind, const std::string& id) {
  if (!started() || !host_.profile().networkOn()) return false;
  Placement* p = Find(kind, id);
  return p && p->loaded;
}

bool MediationSdk::RewardedReady(const std::string& placementId) {
  Record("RewardedReady", {placementId});
  return Ready(Kind::Rewarded, placementId);
}

bool MediationSdk::InterstitialReady(const std::string& placementId) {
  Record("InterstitialReady", {placementId});
  return Ready(Kind::Interstitial, placementId);
}

bool MediationSdk::TakeLoaded(Kind kind, const std::string& id, std::string& info) {
  if (!Ready(kind, id)) return false;
  // Ready has just found this placement loaded, so the pointer cannot be null.
  Placement* p = Find(kind, id);
  p->loaded = false;  // shown: the SDK loads the next one by itself
  p->dueAt = Now() + host_.profile().advertLoadSeconds;
  // Counted before Info is built, so the first show carries show_id "1". Load callbacks carry the
  // count of shows so far, "0" before the first.
  ++shows_;
  info = Info(*p);
  return true;
}

std::string MediationSdk::Info(const Placement& p) const {
  nlohmann::ordered_json j = {{"placement_id", p.id},
                              {"adunit_format", p.kind == Kind::Rewarded ? "RewardedVideo" : "Interstitial"},
                              {"network_name", "Simulated"},
                              {"show_id", std::to_string(shows_)}};
  return j.dump();
}

// Scripted outcomes are used first in, first out, one per show; the fallback applies once the
// script is empty.
RewardOutcome MediationSdk::TakeOutcome(std::deque<RewardOutcome>& script, RewardOutcome fallback) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (script.empty()) return fallback;
  RewardOutcome o = script.front();
  script.pop_front();
  return o;
}

namespace {
std::string ExtraText(const std::map<std::string, std::string>& extra) {
  // Starts as an explicit object so that an empty map gives "{}"; a default-constructed json value
  // would dump as "null".
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [k, v] : extra) j[k] = v;
  return j.dump();
}
}  // namespace

void MediationSdk::ShowRewarded(const std::string& placementId, const std::map<std::string, std::string>& extra) {
  Record("ShowRewarded", {placementId, ExtraText(extra)});
  // The listener is copied under the lock at the time of the call, so one set later gets no
  // callbacks from this show.
  auto listener = [this] {
    std::lock_guard<std::mutex> lock(mutex_);
    return rewarded_;
  }();
  const std::string id = placementId;
  std::string info;
  // A show with nothing loaded fails before TakeOutcome, so it leaves the scripted outcome for the
  // next show that does have an advert.
  if (!TakeLoaded(Kind::Rewarded, placementId, info)) {
    Post([listener, id] {
      if (auto l = listener.lock()) l->OnRewardedPlayFailed(id, {"-1", "no rewarded video loaded"}, "{}");
    });
    return;
  }
  const RewardOutcome outcome = TakeOutcome(rewardedScript_, host_.profile().answers.rewardedVideo);
  if (outcome != RewardOutcome::PlayFailed) TakeAudioFocus();
  // PlayFailed and NoAnswer never reach the person. For the other outcomes the person's choice
  // replaces the scripted one, which has been taken from the script all the same.
  if (outcome != RewardOutcome::PlayFailed && outcome != RewardOutcome::NoAnswer) {
    // A person watches it, and decides whether to the end.
    const bool shown = ShowToPerson(Person::AdvertKind::Rewarded, [listener, id, info](bool watched) {
      auto l = listener.lock();
      if (!l) return;
      if (watched) {
        l->OnRewardedReward(id, info);
        l->OnRewardedPlayEnd(id, info);
      }
      l->OnRewardedClosed(id, watched, info);
    });
    if (shown) {
      Post([listener, id, info] {
        if (auto l = listener.lock()) l->OnRewardedPlayStart(id, info);
      });
      return;
    }
  }
  // Reached when the outcome bypasses the person or no person showed the advert; the whole
  // sequence then runs as one job, with no other callback in between.
  Post([listener, id, info, outcome] {
    auto l = listener.lock();
    if (!l) return;
    switch (outcome) {
      case RewardOutcome::PlayFailed:
        l->OnRewardedPlayFailed(id, {"4001", "the video could not be played"}, info);
        return;
      // The video starts and nothing follows: no reward, no end and no close.
      case RewardOutcome::NoAnswer: l->OnRewardedPlayStart(id, info); return;
      case RewardOutcome::Closed:
        l->OnRewardedPlayStart(id, info);
        l->OnRewardedClosed(id, false, info);
        return;
      case RewardOutcome::Rewarded:
      case RewardOutcome::RewardedTwice:
        l->OnRewardedPlayStart(id, info);
        l->OnRewardedReward(id, info);
        if (outcome == RewardOutcome::RewardedTwice) l->OnRewardedReward(id, info);
        l->OnRewardedPlayEnd(id, info);
        l->OnRewardedClosed(id, true, info);
        return;
    }
  });
}

void MediationSdk::ShowInterstitial(const std::string& placementId, const std::map<std::string, std::string>& extra) {
  Record("ShowInterstitial", {placementId, ExtraText(extra)});
  auto listener = [this] {
    std::lock_guard<std::mutex> lock(mutex_);
    return interstitial_;
  }();
  const std::string id = placementId;
  std::string info;
  if (!TakeLoaded(Kind::Interstitial, placementId, info)) {
    Post([listener, id] {
      if (auto l = listener.lock()) l->OnInterstitialShowFailed(id, {"-1", "no interstitial loaded"}, "{}");
    });
    return;
  }
  // Without a script an interstitial simply closes; the profile is not asked. Rewarded,
  // RewardedTwice and Closed all play out alike here.
  const RewardOutcome outcome = TakeOutcome(interstitialScript_, RewardOutcome::Closed);
  if (outcome != RewardOutcome::PlayFailed) TakeAudioFocus();
  if (outcome != RewardOutcome::PlayFailed && outcome != RewardOutcome::NoAnswer) {
    // The watched flag is ignored, and video start, end and close are all reported together once
    // the person has closed the advert.
    const bool shown = ShowToPerson(Person::AdvertKind::Interstitial, [listener, id, info](bool) {
      auto l = listener.lock();
      if (!l) return;
      l->OnInterstitialVideoStart(id, info);
      l->OnInterstitialVideoEnd(id, info);
      l->OnInterstitialClosed(id, info);
    });
    if (shown) {
      Post([listener, id, info] {
        if (auto l = listener.lock()) l->OnInterstitialShown(id, info);
      });
      return;
    }
  }
  Post([listener, id, info, outcome] {
    auto l = listener.lock();
    if (!l) return;
    if (outcome == RewardOutcome::PlayFailed) {
      l->OnInterstitialShowFailed(id, {"4001", "the interstitial could not be shown"}, info);
      return;
    }
    l->OnInterstitialShown(id, info);
    if (outcome == RewardOutcome::NoAnswer) return;
    l->OnInterstitialVideoStart(id, info);
    l->OnInterstitialVideoEnd(id, info);
    l->OnInterstitialClosed(id, info);
  });
}

bool MediationSdk::ShowToPerson(Person::AdvertKind kind, std::function<void(bool watched)> closed) {
  Person* person = host_.person();
  if (!person) return false;
  // The person answers on the main thread; the SDK calls back on its own, as for any advert.
  return person->ShowAdvert(kind, [this, alive = alive_, closed = std::move(closed)](bool watched) {
    // The shared flag outlives the SDK, so it is tested before Post touches this object.
    if (*alive) Post([closed, watched] { closed(watched); });
  });
}

// Runs directly on the caller's thread, so the sounds are already paused when the Show method
// returns. Sources are gathered first and paused afterwards, keeping the walk over the scene free
// of changes.
void MediationSdk::TakeAudioFocus() {
  std::vector<engine::AudioSource*> playing;
  for (engine::GameObject* root : host_.world().roots())
    for (engine::AudioSource* source : root->GetComponentsInChildren<engine::AudioSource>(true))
      if (source->isPlaying()) playing.push_back(source);
  for (engine::AudioSource* source : playing) source->Pause();
}

void MediationSdk::Tick() {
  if (!started()) return;
  const double now = Now();
  const bool network = host_.profile().networkOn();
  const bool fill = host_.profile().answers.advertsReady;
  for (auto& p : placements_) {
    // A loaded placement waits here until a show clears it. With a load time of 2 s, one added at
    // 10.0 is passed over at 11.9 and handled from 12.0 on.
    if (p.loaded || now < p.dueAt) continue;
    const std::string id = p.id;
    const std::string info = Info(p);
    std::weak_ptr<MediationSourceListener> source;
    std::weak_ptr<MediationRewardedListener> rewarded;
    std::weak_ptr<MediationInterstitialListener> interstitial;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      source = source_;
      rewarded = rewarded_;
      interstitial = interstitial_;
    }
    const bool isRewarded = p.kind == Kind::Rewarded;
    if (!network || !fill) {
      // The retry counts from this tick, not from the missed due time, so a long frame does not
      // cause a burst of attempts.
      p.dueAt = now + host_.profile().advertLoadSeconds;
      // A missing network takes precedence over missing fill when both apply.
      const MediationError error =
          network ? MediationError{"-3", "no fill"} : MediationError{"-2", "network unavailable"};
      Post([=] {
        if (auto s = source.lock()) s->OnSourceLoadingFailed(id, error, info);
        if (isRewarded) {
          if (auto l = rewarded.lock()) l->OnRewardedLoadFailed(id, error);
        } else if (auto l = interstitial.lock()) {
          l->OnInterstitialLoadFailed(id, error);
        }
      });
      continue;
    }
    p.loaded = true;
    // Captures copies of the id, info and listeners, because the placement may change or move
    // before the worker runs this.
    Post([=] {
      if (auto s = source.lock()) {
        s->OnSourceBiddingStarted(id, info);
        s->OnSourceBiddingFinished(id, info);
        s->OnSourceLoadingStarted(id, info);
        s->OnSourceLoadingFinished(id, info);
      }
      if (isRewarded) {
        if (auto l = rewarded.lock()) l->OnRewardedLoaded(id);
      } else if (auto l = interstitial.lock()) {
        l->OnInterstitialLoaded(id);
      }
    });
  }
}

void MediationSdk::ScriptRewarded(RewardOutcome outcome) {
  std::lock_guard<std::mutex> lock(mutex_);
  rewardedScript_.push_back(outcome);
}

void MediationSdk::ScriptInterstitial(RewardOutcome outcome) {
  std::lock_guard<std::mutex> lock(mutex_);
  interstitialScript_.push_back(outcome);
}

bool MediationSdk::started() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return started_;
}
int MediationSdk::startCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return startCount_;
}
bool MediationSdk::debugLog() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return debugLog_;
}
std::string MediationSdk::appId() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return appId_;
}
std::string MediationSdk::appKey() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return appKey_;
}
std::vector<MediationCall> MediationSdk::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}
// Returns copies in call order, so the result stays valid while further calls are recorded.
std::vector<MediationCall> MediationSdk::CallsTo(const std::string& method) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<MediationCall> out;
  for (const auto& c : calls_)
    if (c.method == method) out.push_back(c);
  return out;
}
std::thread::id MediationSdk::threadId() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return threadId_;
}

}  // namespace host
