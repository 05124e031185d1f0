/*
 * Gives the host tests an object that writes down the messages it receives and a fixture that
 * installs a simulated phone. A test installs the phone, creates a receiver under the name the
 * phone sends to, steps the world and then reads what the receiver got. The handlers all pass
 * through one recording function, which adds the frame and whether it ran on the main thread.
 */
#pragma once
// A scene object that takes every message the phone sends, and the fixture the host
// tests share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "host/host.h"
#include "host/simulations.h"
#include "tests/support/temp_world.h"

class MessageProbe : public engine::Behaviour {
 public:
  struct Got {
    std::string method, text;
    // Lets a test prove that a message came one frame after it was sent.
    int64_t frame;
    bool onMainThread;
  };
  std::vector<Got> got;

  void AlertCallBack(std::string s) { Note("AlertCallBack", s); }
  void PrivacyCall(std::string s) { Note("PrivacyCall", s); }
  void AntiState(std::string s) { Note("AntiState", s); }
  void OnPaySuc(std::string s) { Note("OnPaySuc", s); }
  void RewardCallBack(std::string s) { Note("RewardCallBack", s); }
  void RewardClose(std::string s) { Note("RewardClose", s); }
  void InterstitialClose(std::string s) { Note("InterstitialClose", s); }
  void InitCallBack(std::string s) { Note("InitCallBack", s); }
  void AdLog(std::string s) { Note("AdLog", s); }
  void Seq(std::string s) { Note("Seq", s); }

  std::vector<std::string> Methods() const {
    std::vector<std::string> out;
    for (const auto& g : got) out.push_back(g.method);
    return out;
  }

 private:
  void Note(const char* method, const std::string& text) {
    got.push_back({method, text, engine::Time::frameCount(), engine::MainThread::IsMainThread()});
  }
};

class HostTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  host::Host& Install(host::HostProfile profile = {}) { return host::Host::Install(world(), std::move(profile)); }
  // The object's name is the address messages are sent to, so it must match the sender's spelling.
  MessageProbe* Receiver(const std::string& objectName) {
    return engine::GameObject::Create(objectName)->AddComponent<MessageProbe>();
  }
};
