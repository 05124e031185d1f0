/*
 * Runs the audio, render and effect components inside a test world and moves its clock by hand
 * with Step(frames, seconds), so each expected time can be worked out exactly. Components are
 * added to game objects, while the audio system, the render pipeline and the texture pool are
 * services fetched from the world. The tests then read what those services recorded: the play log,
 * the list of blits and the pool's counters. The shine and particle tests follow an effect from
 * Play to its end, with its callback or its picture's alpha as the evidence.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/media/audio.h"
#include "engine/media/render.h"
#include "engine/tween/shine_effect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/particle_system.h"
#include "tests/support/temp_world.h"

using namespace engine;

namespace {

// gtest builds a new fixture object for each test, and world() comes from the second base.
class MediaTest : public ::testing::Test, public testing_support::WorldFixture {};

TEST_F(MediaTest, AudioSourceAdvancesWithTheClockAndKeepsAPlayLog) {
  GameObject* go = world().CreateGameObject("SoundManager");
  auto* music = go->AddComponent<AudioSource>();
  auto* effect = go->AddComponent<AudioSource>();
  go->AddComponent<AudioListener>();
  auto& audio = world().Service<AudioSystem>();
  music->clip = AudioClip::Create("BGM_001", 1.0f);
  music->loop = true;
  music->Play();
  auto click = AudioClip::Create("button", 0.3f);
  effect->PlayOneShot(click);
  effect->PlayOneShot(click);  // overlaps
  world().Step(1, 0.25);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(effect->isPlaying());
  // The one-shots have now run 0.5 s, past the clip's 0.3 s, so both are over.
  world().Step(1, 0.25);
  EXPECT_FALSE(effect->isPlaying());
  world().Step(4, 0.25);
  EXPECT_TRUE(music->isPlaying());  // loops
  // Six steps of 0.25 s make 1.5 s, which wraps to 0.5 in a clip of one second.
  EXPECT_NEAR(music->time(), 0.5f, 1e-5);
  EXPECT_EQ(audio.Count(AudioAction::PlayOneShot, "button"), 2u);

  effect->PlayOneShot(click);
  // Stop ends one-shots too, not just the clip started with Play.
  effect->Stop();  // cuts it
  EXPECT_FALSE(effect->isPlaying());
  EXPECT_EQ(audio.log().back().action, AudioAction::Stop);

  music->loop = false;
  music->pitch = 2;
  world().Step(2, 0.25);  // 0.5 + 2 x 0.5 passes the end
  EXPECT_FALSE(music->isPlaying());
  // One End in total: the earlier wrap of the looping clip did not count as an end.
  EXPECT_EQ(audio.Count(AudioAction::End, "BGM_001"), 1u);

  AudioListener::SetVolume(0);
  music->SetVolume(0.5f);
  // The listener's volume scales every source, so 0.5 x 0 is silent.
  EXPECT_FLOAT_EQ(music->effectiveVolume(), 0);
}

TEST_F(MediaTest, ADeviceSeesEveryAction) {
  struct Device : AudioDevice {
    // The audio system takes ownership of the device, so the count lives in the test and is
    // reached through a pointer.
    int* count;
    explicit Device(int* c) : count(c) {}
    void OnAction(const AudioSource&, const AudioClip*, AudioAction) override { ++*count; }
  };
  int count = 0;
  world().Service<AudioSystem>().SetDevice(std::make_unique<Device>(&count));
  auto* s = world().CreateGameObject("S")->AddComponent<AudioSource>();
  s->clip = AudioClip::Create("c", 1);
  s->Play();
  s->Pause();
  s->UnPause();
  s->Stop();
  EXPECT_EQ(count, 4);
}

TEST_F(MediaTest, TemporaryRenderTexturesAreReleasedInTheFrameAndBlitsAreRecorded) {
  GameObject* cam = world().CreateGameObject("GameCamera");
  auto* owner = cam->AddComponent<Behaviour>();
  auto blur = Material::Create("blur", "Hidden/Blur");
  auto& pipeline = world().Service<RenderPipeline>();
  // The odd height makes the rounding visible: 51 / 2 is 25 in integers, and 100 / 2 is 50.
  pipeline.frameWidth = 100;
  pipeline.frameHeight = 51;
  pipeline.AddImageHook(owner,
                        [&](const std::shared_ptr<RenderTexture>& src, const std::shared_ptr<RenderTexture>& dst) {
                          auto a = RenderTexture::GetTemporary(src->width() / 2, src->height() / 2, 0);
                          auto b = RenderTexture::GetTemporary(src->width() / 2, src->height() / 2, 0);
                          // Both are held at the same time, so the pool must not hand out one
                          // texture twice, although the sizes match.
                          EXPECT_NE(a, b);
                          blur->SetFloat("_BlurRadius", 0.005f);
                          Graphics::Blit(src, a);
                          Graphics::Blit(a, b, blur);
                          Graphics::Blit(a, dst);
                          // Both go back before the hook returns; that is what keeps the pool's
                          // count at zero at the end of the frame and lets the next frame reuse
                          // them.
                          RenderTexture::ReleaseTemporary(a);
                          RenderTexture::ReleaseTemporary(b);
                        });
  world().Step(3);
  auto& pool = world().Service<RenderTexturePool>();
  EXPECT_EQ(pool.inUse(), 0u);
  EXPECT_EQ(pool.heldAtFrameEnd(), 0u);
  EXPECT_EQ(pool.created(), 3u);  // the frame and two halves, reused every frame
  const auto& blits = Graphics::blits();
  // Three blits in each of three frames; index 1 is the blurred one of the first frame, index 2
  // its last.
  ASSERT_EQ(blits.size(), 9u);
  EXPECT_EQ(blits[1].source->width(), 50);
  EXPECT_EQ(blits[1].source->height(), 25);
  EXPECT_EQ(std::get<float>(blits[1].properties.at("_BlurRadius")), 0.005f);
  EXPECT_EQ(blits[2].destination, nullptr);  // the screen

  auto target = RenderTexture::Create("prev", 100, 51, 24);
  pipeline.SetTargetTexture(cam, target);
  // Empties the record so that index 2 is again the hook's final blit, now aimed at the camera's
  // target.
  Graphics::ClearBlits();
  world().Step(1);
  EXPECT_EQ(Graphics::blits()[2].destination, target);
}

TEST_F(MediaTest, ATemporaryHeldPastTheFrameIsReported) {
  LogCapture capture;
  auto t = RenderTexture::GetTemporary(8, 8);
  world().Step(1);
  // The texture was still out when the frame closed, so the pool counts it and logs a warning, but
  // releasing it later still works.
  EXPECT_EQ(world().Service<RenderTexturePool>().heldAtFrameEnd(), 1u);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "not released"));
  RenderTexture::ReleaseTemporary(t);
  EXPECT_EQ(RenderTexture::GetTemporary(8, 8), t);  // reused
}

TEST_F(MediaTest, ShineAlwaysCallsBackAfterItsDuration) {
  GameObject* logo = world().CreateGameObject("Logo");
  auto* shine = logo->AddComponent<ShineEffect>();
  shine->duration = 0.5f;
  shine->material = Material::Create("shine", "UI/Shine");
  int ends = 0;
  shine->Play([&] { ++ends; });
  world().Step(1, 0.25);
  EXPECT_TRUE(shine->isPlaying());
  logo->SetActive(false);  // hidden: the sweep still ends and calls back
  // This makes 0.5 s in all, the full duration, so the callback runs although the object is
  // inactive.
  world().Step(1, 0.25);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(shine->isPlaying());
  EXPECT_FLOAT_EQ(shine->material->GetFloat("_ShineLocation"), 1.0f);
  logo->SetActive(true);
  // A duration of zero still goes through a step, and the callback runs once.
  shine->duration = 0;
  shine->Play([&] { ++ends; });
  world().Step(1);
  EXPECT_EQ(ends, 2);
}

TEST_F(MediaTest, ParticleSystemPlaysAndStops) {
  GameObject* go = world().CreateGameObject("Sparks");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->looping = false;
  ps->duration = 0.5f;
  world().Step(1);
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  ps->Stop();
  EXPECT_TRUE(ps->isStopped());
  ps->Play();
  // Three steps are 0.75 s, past the duration of 0.5, and without looping the system stops by
  // itself.
  world().Step(3, 0.25);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(MediaTest, AParticleSystemShowsItsPictureOnlyWhilePlayingAndFadesItOut) {
  GameObject* go = world().CreateGameObject("Sparks");
  auto* picture = go->AddComponent<Image>();
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->looping = false;
  ps->duration = 0.5f;
  world().Step(1);
  EXPECT_EQ(picture->color.a, 0) << "hidden until it plays";
  ps->Play();
  EXPECT_EQ(picture->color.a, 1);
  world().Step(1, 0.25);
  // Half of the 0.5 s has passed, so half of the alpha is left.
  EXPECT_NEAR(picture->color.a, 0.5f, 0.01f);
  world().Step(2, 0.25);
  EXPECT_EQ(picture->color.a, 0) << "the run is over";
  ps->looping = true;
  ps->Play();
  // One second is twice the duration; a looping run neither ends nor fades.
  world().Step(4, 0.25);
  EXPECT_EQ(picture->color.a, 1) << "a looping effect stays shown";
  ps->Stop();
  // Stop hides the picture at once, with no step between.
  EXPECT_EQ(picture->color.a, 0);
}

}  // namespace
