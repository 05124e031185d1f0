// The sound player: one music track, two effect channels, the setting "OpenSound", the
// clip caches and the advert-closed hook.
#include "engine/media/audio.h"
#include "tests/support/game_fixture.h"
#include "gamedata/data_mgr.h"
#include "platform/ads/ad_manager.h"

namespace {

using ui_testing::GameFixture;

// Starts the whole game for a case, then drives the SoundManager directly. Results are read in two
// places: the state of its audio sources and the audio system's log of actions, which shows how
// often a clip was started.
class SoundTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartGame();
    sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    // Each case starts from silence, not from the title's music.
    sound->StopBGM();
    // Cleared after StopBGM, so that neither the start of the game nor that stop counts in a
    // case's plays and stops.
    audio().ClearLog();
  }
  engine::AudioSystem& audio() { return world().Service<engine::AudioSystem>(); }
  // A clip may be started by Play or by PlayOneShot; the sum spares a case from knowing which one
  // the manager used.
  size_t Plays(const std::string& clip) {
    return audio().Count(engine::AudioAction::Play, clip) + audio().Count(engine::AudioAction::PlayOneShot, clip);
  }
  SoundManager* sound = nullptr;
};

TEST_F(SoundTest, InitMadeAListenerAndThreeQuietSourcesTheMusicLooping) {
  EXPECT_TRUE(sound->m_AudioListener);
  ASSERT_TRUE(sound->m_ASBGM && sound->m_ASEffect && sound->m_ASEffect2);
  EXPECT_TRUE(sound->m_ASBGM->loop);
  EXPECT_FALSE(sound->m_ASEffect->loop);
  EXPECT_FALSE(sound->m_ASBGM->isPlaying());
}

TEST_F(SoundTest, TheSameTrackTwiceGoesOnWithoutARestart) {
  sound->PlayBGM(std::string("BGM_001"));
  Advance(0.5);
  // No time passes between this reading and the second one, so an exact match is fair; a restart
  // would put the time back to the beginning.
  const float t = sound->m_ASBGM->time();
  sound->PlayBGM(std::string("BGM_001"));
  EXPECT_EQ(Plays("BGM_001"), 1u);
  EXPECT_FLOAT_EQ(sound->m_ASBGM->time(), t);
  EXPECT_TRUE(sound->m_ASBGM->isPlaying());
}

TEST_F(SoundTest, WithSoundOffMusicIsSetSilentAndStartsOnceTurnedOn) {
  DataMgr::SetIsOpenSound(false);
  sound->PlayBGM(std::string("BGM_001"));
  EXPECT_FALSE(sound->m_ASBGM->isPlaying());
  // The clip is set even while the sound is off. That gives the later PlayBGM() without a name
  // something to start, and the three calls together log one play.
  ASSERT_TRUE(sound->m_ASBGM->clip);
  EXPECT_EQ(sound->m_ASBGM->clip->name(), "BGM_001");
  sound->PlayBGM();
  EXPECT_FALSE(sound->m_ASBGM->isPlaying()) << "resuming obeys the setting";
  DataMgr::SetIsOpenSound(true);
  sound->PlayBGM();
  EXPECT_TRUE(sound->m_ASBGM->isPlaying());
  EXPECT_EQ(Plays("BGM_001"), 1u);
}

TEST_F(SoundTest, WithSoundOffEffectsLoadAndPlayNothing) {
  DataMgr::SetIsOpenSound(false);
  // The start may have filled the cache already; emptied here, it shows whether the two calls load
  // anything.
  sound->m_SoundDic.clear();
  sound->PlayEffect("button");
  sound->PlayEffect2(SoundName::pickup);
  EXPECT_TRUE(sound->m_SoundDic.empty());
  EXPECT_EQ(Plays("button") + Plays("pickup"), 0u);
}

TEST_F(SoundTest, Sound335CutsItsChannelOtherEffectsOverlap) {
  sound->PlayEffect("sound_101");
  sound->PlayEffect("sound_101");
  Step();
  EXPECT_EQ(audio().Count(engine::AudioAction::Stop), 0u);
  EXPECT_EQ(Plays("sound_101"), 2u);
  sound->PlayEffect2("sound_335");
  sound->PlayEffect2("sound_335");
  // A count of 1 after two calls also means that the first 335, on a channel with nothing to cut,
  // logged no stop.
  EXPECT_EQ(audio().Count(engine::AudioAction::Stop), 1u) << "the second 335 cuts the first";
  EXPECT_TRUE(sound->Effect2IsPlay());
  EXPECT_TRUE(sound->EffectIsPlay()) << "channel 1 is not touched";
}

TEST_F(SoundTest, AMissingClipPlaysNothingAndIsNotAskedForAgain) {
  engine::LogCapture log;
  sound->PlayEffect("sound_999");
  sound->PlayEffect("sound_999");
  // The key is checked before the line below, because operator[] would itself insert a null entry
  // and let that check pass.
  ASSERT_EQ(sound->m_SoundDic.count("sound_999"), 1u);
  EXPECT_EQ(sound->m_SoundDic["sound_999"], nullptr);
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u) << "looked up once";
  EXPECT_FALSE(sound->EffectIsPlay());
}

TEST_F(SoundTest, TheTwoCachesAreSeparate) {
  sound->PlayBGM(SoundName::Bgm1_1);
  // Music is cached under its SoundName and effects under their text, so the second lookup uses
  // the name as a string.
  EXPECT_EQ(sound->m_ACDic.count(SoundName::Bgm1_1), 1u);
  EXPECT_EQ(sound->m_SoundDic.count("Bgm1_1"), 0u);
}

TEST_F(SoundTest, AnAdvertClosingResumesTheMusicWhenTheSoundIsOn) {
  sound->PlayBGM(std::string("BGM_001"));
  sound->PauseBGM();
  EXPECT_FALSE(sound->m_ASBGM->isPlaying());
  engine::LogCapture log;
  AdManager::AdClose();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "广告关闭了 播放背景音乐"));
  EXPECT_TRUE(sound->m_ASBGM->isPlaying());
}

TEST_F(SoundTest, WindowCloseButtonsPlayTheButtonSound) {
  WindowBase* title = WindowManager::Instance()->FindWindow(WindowName::Window_Start);
  // The window is hidden, not destroyed, so its object can still be read afterwards.
  title->Btn_CloseWindow();
  EXPECT_EQ(Plays("button"), 1u);
  EXPECT_FALSE(title->gameObject()->activeSelf());
}

}  // namespace
