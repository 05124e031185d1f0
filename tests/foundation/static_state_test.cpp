// The registry of static state: one walk puts back what every class keeps beyond a world.
#include "foundation/static_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compliance/authentication.h"
#include "compliance/pop_nonage_tip.h"
#include "foundation/platform.h"
#include "foundation/singleton.h"
#include "foundation/tools.h"
#include "gamedata/data_mgr.h"
#include "menus/window_tips.h"
#include "phone/phone_setting.h"
#include "phone/window_chat.h"
#include "platform/ads/ad_ctr.h"
#include "platform/analytics/game_analysis.h"
#include "tests/support/temp_world.h"
#include "ui/ui_links.h"

namespace {

using quorvan::StaticState;

// Global because the registered resets stay in the registry after the test that added them, and
// later walks run them again.
std::vector<std::string> g_ran;

TEST(StaticStateTest, TheWalkRunsEveryResetOnceAndOneOwnerCanBeResetAlone) {
  StaticState::Register("static state test first", [] { g_ran.push_back("first"); });
  StaticState::Register("static state test second", [] { g_ran.push_back("second"); });
  // Emptied so that the list holds nothing but the runs of the walk that follows.
  g_ran.clear();
  StaticState::ResetAll();
  // The walk also runs the resets of other owners, but these two alone write to the list, and they
  // appear in the order they were registered.
  EXPECT_EQ(g_ran, (std::vector<std::string>{"first", "second"}));

  g_ran.clear();
  // Reset returns how many resets ran under that name: 1 here, and 0 for a name without an entry.
  EXPECT_EQ(StaticState::Reset("static state test second"), 1);
  EXPECT_EQ(g_ran, std::vector<std::string>{"second"});
  EXPECT_EQ(StaticState::Reset("nobody registered this"), 0);
  EXPECT_TRUE(StaticState::IsRegistered("static state test first"));
}

// Constructions minus destructions of CountedPlain, so it is 1 while the instance lives and 0 once
// it is deleted.
int g_made = 0;

class CountedPlain : public Singleton<CountedPlain> {
 public:
  ~CountedPlain() override { --g_made; }

 private:
  // The constructor is private, so the kit's creator needs friendship to build the instance.
  friend SingletonCreator;
  CountedPlain() { ++g_made; }
};

class KeptComponent : public Quorvan::Core::MonoSingleton<KeptComponent> {};

class Holder : public engine::Behaviour {
 public:
  // A static handle of the kind the registry walks; the last test shows that constructing one adds
  // an entry.
  static inline StaticRef<Holder> s_instance;
};

TEST(StaticStateTest, TheKitsSingletonsAndHandlesAreForgottenByTheWalk) {
  CountedPlain* first = CountedPlain::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(g_made, 1);
  // The walk must delete the plain instance, not just drop the pointer: only the destructor brings
  // the count back to 0.
  StaticState::ResetAll();
  EXPECT_EQ(g_made, 0) << "a new process has no plain instance";
  CountedPlain::Instance();
  EXPECT_EQ(g_made, 1);

  testing_support::TempDir dir;
  {
    // The inner scope ends this world and its component, so the second half starts with a family
    // whose instance has died.
    engine::World world(testing_support::OptionsFor(dir.path()));
    KeptComponent* kept = KeptComponent::Instance();
    ASSERT_NE(kept, nullptr);
    Holder::s_instance = world.CreateGameObject("Holder")->AddComponent<Holder>();
    ASSERT_TRUE(Holder::s_instance);
    StaticState::ResetAll();
    EXPECT_FALSE(Holder::s_instance) << "the handle is forgotten while its object still lives";
  }
  // A family that never builds again once its instance died builds anew after the walk.
  StaticState::ResetAll();
  engine::World world(testing_support::OptionsFor(dir.path()));
  EXPECT_NE(KeptComponent::Instance(), nullptr);
  // Returns the number of instances forgotten, here the one built on the line before.
  EXPECT_EQ(quorvan::singleton_kit::ForgetInstances<KeptComponent>(), 1);
  StaticState::ResetAll();
}

// Statics of several folders, each changed and then looked at after one walk.
struct Case {
  const char* name;
  // Sets the static to something a new process would not have.
  std::function<void()> change;
  // Tells whether the static has its starting value again. It must be false right after change, or
  // the case proves nothing.
  std::function<bool()> isBack;
};

TEST(StaticStateTest, TheWalkPutsTheGamesStaticsBackAsANewProcessHasThem) {
  // The date case can only ask that the year 2001 is gone, since the real date differs from run to
  // run. The last case looks at the test mode under both names of the creator, the one in the
  // namespace and the global one.
  const std::vector<Case> cases = {
      {"the dialogue flag", [] { Window_Chat::isOpen = true; }, [] { return !Window_Chat::isOpen; }},
      {"the dialogue's end call", [] { Window_Chat::m_FinishedCallBack = [] {}; },
       [] { return !Window_Chat::m_FinishedCallBack; }},
      {"the tips window flag", [] { Window_Tips::isOpen = true; }, [] { return !Window_Tips::isOpen; }},
      {"the review flag and chapter index",
       [] {
         DataMgr::IsReView = true;
         DataMgr::MissionIndex = 3;
       },
       [] { return !DataMgr::IsReView && DataMgr::MissionIndex == 0; }},
      {"the language event", [] { PhoneSetting::ChangeLanguageEvent.Add([] {}); },
       [] { return PhoneSetting::ChangeLanguageEvent.Count() == 0; }},
      {"an interface link", [] { UiLinks::PlayEffect = [](const std::string&) {}; },
       [] { return !UiLinks::PlayEffect; }},
      {"the interstitial clock", [] { Q_SDK::AdInterstitial::lastPlayTime = 99; },
       [] { return Q_SDK::AdInterstitial::lastPlayTime == 0; }},
      {"the platform flag", [] { Q_SDK::Platform::IsVmr = true; }, [] { return !Q_SDK::Platform::IsVmr; }},
      {"the order in progress", [] { GameAnalysis::m_NowBuyOrderId = "order"; },
       [] { return GameAnalysis::m_NowBuyOrderId.empty(); }},
      {"the real-name test mode", [] { Quorvan::Authentication::Authentication::isTest = true; },
       [] { return !Quorvan::Authentication::Authentication::isTest; }},
      {"the phone's date", [] { Pop_NonageTip::SetTodayForTests(DateTime(2001, 2, 3)); },
       [] { return Pop_NonageTip::Today().Year() != 2001; }},
      {"the advertising identifier", [] { Q_SDK::Tools::IOSADFA = "ABC-123"; },
       [] { return Q_SDK::Tools::IOSADFA.empty(); }},
      {"the singleton kit's test mode", [] { Quorvan::Core::MonoSingletonCreator::IsUnitTestMode = true; },
       [] { return !Quorvan::Core::MonoSingletonCreator::IsUnitTestMode && !MonoSingletonCreator::IsUnitTestMode; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    // Without this check, a change that had no effect would pass, because the value would look
    // reset from the start.
    ASSERT_FALSE(c.isBack()) << "the change did not take";
    // One walk for each case, so a case cannot lean on what another one changed.
    StaticState::ResetAll();
    EXPECT_TRUE(c.isBack());
  }
}

// The random numbers of a new process: its own sequence from the start, whatever was seeded or
// drawn before the walk.
TEST(StaticStateTest, TheWalkStartsTheRandomSequenceOver) {
  // Sixteen draws from a range of 2^30 values, so two different sequences would practically never
  // agree by chance.
  auto draw = [] {
    std::vector<int> v;
    for (int i = 0; i < 16; ++i) v.push_back(engine::Random::Range(0, 1 << 30));
    return v;
  };
  // Walks first, so that draws made by earlier tests do not shift the reference sequence.
  StaticState::ResetAll();
  const auto first = draw();
  // The sequence is now both advanced by sixteen draws and reseeded; the walk has to undo both.
  engine::Random::InitState(5);
  StaticState::ResetAll();
  EXPECT_EQ(draw(), first);
}

// A static handle that is gone leaves the registry with it, so the walk never reaches it.
TEST(StaticStateTest, AHandleThatIsGoneIsNoLongerWalked) {
  const size_t before = StaticState::Owners().size();
  {
    // On the heap, so the handle's memory is really freed at the end of the block and a stale
    // registry entry would point at freed memory.
    auto handle = std::make_unique<StaticRef<Holder>>();
    EXPECT_EQ(StaticState::Owners().size(), before + 1);
  }
  EXPECT_EQ(StaticState::Owners().size(), before);
  StaticState::ResetAll();  // would reset the destroyed handle (a use after free under the sanitizers)
}

}  // namespace
