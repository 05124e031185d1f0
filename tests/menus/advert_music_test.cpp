// The common dialog's rewarded offer played through the phone's mediation SDK: the gold comes
// a frame after the simulated reward, and the music the advert paused plays again after its
// close.
#include "tests/menus/menus_fixture.h"

#include "gamedata/data_mgr.h"
#include "host/sim_mediation.h"
#include "ui/sound_manager.h"

namespace {

class AdvertMusicTest : public menus_testing::MenusFixture {
 protected:
  engine::AudioSource* Music() {
    SoundManager* sound = SoundManager::Instance();
    return sound ? sound->m_ASBGM.Get() : nullptr;
  }
  host::MediationSdk& sdk() { return host::Host::Of(world()).mediation(); }
};

TEST_F(AdvertMusicTest, TheRewardedOfferPaysAFrameAfterTheRewardAndTheMusicComesBackAfterTheClose) {
  struct Case {
    const char* what;
    host::RewardOutcome outcome;
    int goldAfter;
    bool musicAfter;
  };
  const Case cases[] = {
      {"watched to the end", host::RewardOutcome::Rewarded, 2, true},
      {"closed early", host::RewardOutcome::Closed, 0, true},
      {"never answered", host::RewardOutcome::NoAnswer, 0, false},  // no close: the music stays paused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::AudioSource* music = Music();
    ASSERT_NE(music, nullptr);
    if (!music->isPlaying()) SoundManager::Instance()->PlayBGM();
    ASSERT_TRUE(music->isPlaying()) << "the title's music plays before the advert";
    SetRewardReady();
    DataMgr::SetGold(0);
    audio().ClearLog();
    sdk().ScriptRewarded(c.outcome);

    Window_CW::OpenWindow()->ShowADConfirm(2);
    ASSERT_TRUE(Tap("Btn_Yes"));  // the SDK's reward and close arrive in this frame
    EXPECT_FALSE(music->isPlaying()) << "the advert has the sound";
    EXPECT_GE(audio().Count(engine::AudioAction::Pause), 1u);
    EXPECT_EQ(DataMgr::Gold(), 0) << "nothing inside the SDK's report";

    Step();
    EXPECT_EQ(DataMgr::Gold(), c.goldAfter);
    EXPECT_EQ(music->isPlaying(), c.musicAfter);
    EXPECT_EQ(audio().Count(engine::AudioAction::Play) + audio().Count(engine::AudioAction::UnPause) > 0, c.musicAfter);
    Advance(0.5);
    EXPECT_EQ(DataMgr::Gold(), c.goldAfter) << "paid once";
  }
}

}  // namespace
