// The event bus: order, replacement, removal and dead listeners.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/event_center.h"
#include "tests/support/temp_world.h"

namespace {

using Q_SDK::EventCenter;
using Q_SDK::EventCenterName;

// Listeners are kept in statics, so the constructor clears them before each test. Every listener
// writes to one list, whose order is what the tests compare.
class EventCenterTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  EventCenterTest() { EventCenter::ResetStatics(); }
  engine::GameObject* Owner(const char* name) { return engine::GameObject::Create(name); }
  std::vector<std::string> calls;
  // Builds a listener that logs its tag followed by the text sent, or the tag alone when nothing
  // was sent. The payload must be a std::string: any_cast throws for other types, which is why
  // tests wrap their literals.
  Q_SDK::EventAction Record(std::string tag) {
    return [this, tag](const std::any& arg) {
      std::string text = arg.has_value() ? std::any_cast<std::string>(arg) : "";
      calls.push_back(tag + text);
    };
  }
};

// An event may be named by enum value or by text, and both forms must reach the same list: b
// registers by text between two enum registrations and is still called second.
TEST_F(EventCenterTest, ListenersRunInRegistrationOrderAndNameFormsMeetEachOther) {
  auto *a = Owner("A"), *b = Owner("B"), *c = Owner("C");
  EventCenter::AddEvent(a, EventCenterName::RewardClose, Record("a"));
  EventCenter::AddEvent(b, "RewardClose", Record("b"));
  EventCenter::AddEvent(c, EventCenterName::RewardClose, Record("c"));
  EventCenter::SendEvent("RewardClose", std::string("!"));
  EventCenter::SendEvent(EventCenterName::RewardClose);
  EXPECT_EQ(calls, (std::vector<std::string>{"a!", "b!", "c!", "a", "b", "c"}));
  EventCenter::SendEvent("NobodyListens");
}

TEST_F(EventCenterTest, SetEventLeavesOneListener) {
  auto *a = Owner("A"), *b = Owner("B");
  EventCenter::AddEvent(a, "RefreshGlod", Record("a"));
  EventCenter::AddEvent(b, "RefreshGlod", Record("b"));
  // Setting an event clears the listeners of all owners under that name, so a's goes as well as
  // b's own earlier one.
  EventCenter::SetEvent(b, "RefreshGlod", Record("only"));
  EventCenter::SendEvent("RefreshGlod");
  EXPECT_EQ(calls, (std::vector<std::string>{"only"}));
}

TEST_F(EventCenterTest, RemoveEventDropsAnOwnerUnderEveryName) {
  auto *a = Owner("A"), *b = Owner("B");
  EventCenter::AddEvent(a, "RefreshGlod", Record("a1"));
  EventCenter::AddEvent(b, "RefreshGlod", Record("b1"));
  EventCenter::AddEvent(a, "RefreshLanguage", Record("a2"));
  EventCenter::AddEvent(b, "RefreshLanguage", Record("b2"));
  // Removal goes by owner and needs no event name, so one call is enough when an object goes away.
  EventCenter::RemoveEvent(a);
  EventCenter::SendEvent("RefreshGlod");
  EventCenter::SendEvent("RefreshLanguage");
  EXPECT_EQ(calls, (std::vector<std::string>{"b1", "b2"}));
}

TEST_F(EventCenterTest, DeadListenersAreSkippedAndDroppedAtTheNextSend) {
  auto *a = Owner("A"), *b = Owner("B");
  EventCenter::AddEvent(nullptr, "IDFA", Record("ownerless"));
  EventCenter::AddEvent(a, "IDFA", Record("destroyed"));
  EventCenter::AddEvent(b, "IDFA", Record("b"));
  // The immediate form matters: the owner has to be dead before the send, without a frame in
  // between.
  engine::DestroyImmediate(a);
  EventCenter::SendEvent("IDFA", std::string("x"));
  EXPECT_EQ(calls, (std::vector<std::string>{"bx"}));
  // Three were registered; the send called one and dropped the ownerless and the destroyed entries
  // from the list, leaving 1.
  EXPECT_EQ(EventCenter::ListenerCount("IDFA"), 1u);
}

TEST_F(EventCenterTest, ListenerAddedDuringASendIsCalledInTheSameSend) {
  auto* a = Owner("A");
  EventCenter::AddEvent(a, "E", [&](const std::any&) {
    calls.push_back("first");
    // The list grows while it is being walked, so a send must neither hold iterators across a call
    // nor fix the count beforehand. The size check adds the late listener only on the first call.
    if (calls.size() == 1) EventCenter::AddEvent(a, "E", Record("late"));
  });
  EventCenter::SendEvent("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST_F(EventCenterTest, SendFromAnotherThreadArrivesOnTheMainThreadNextFrame) {
  auto* a = Owner("A");
  bool onMain = false;
  EventCenter::AddEvent(a, EventCenterName::RewardComplete, [&](const std::any&) {
    onMain = engine::MainThread::IsMainThread();
    calls.push_back("done");
  });
  // Joining first proves that the send itself has finished, so the empty list below means that
  // delivery was put off, not that the thread was slow. It also means that listeners run on the
  // main thread and need no locking of their own.
  std::thread([] { EventCenter::SendEvent(EventCenterName::RewardComplete); }).join();
  EXPECT_TRUE(calls.empty());
  world().Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
  EXPECT_TRUE(onMain);
}

}  // namespace
