/*
 * Checks media assets on their own, without a running world: textures, sprites, materials, audio
 * clips and animation clips. Each test builds its objects, changes them through their setters and
 * reads the result back, mostly at the edges, such as coordinates outside a texture or an event
 * that shares its time with another. The tests share no state, so they can run in any order.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/media/animation_clip.h"
#include "engine/media/audio_clip.h"
#include "engine/media/material.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"

using namespace engine;

TEST(MediaTexture, PixelsReadBackAndBadBlocksAreRefused) {
  auto t = Texture2D::Create("t", 4, 2, Color::clear());
  t->SetPixel(3, 1, Color::red());
  t->SetPixel(9, 9, Color::green());  // outside: ignored
  EXPECT_EQ(t->GetPixel(3, 1), Color::red());
  // Reads clamp where writes are dropped: (7, 7) becomes (3, 1) in a 4 x 2 texture, and red there
  // also shows that the green write landed nowhere.
  EXPECT_EQ(t->GetPixel(7, 7), Color::red());  // clamped to the corner
  EXPECT_EQ(t->GetPixel(0, 0).a, 0.0f);
  std::vector<Color> block(4, Color::white());
  EXPECT_TRUE(t->SetPixels(0, 0, 2, 2, block));
  EXPECT_EQ(t->GetPixels().size(), 8u);
  EXPECT_EQ(t->GetPixels()[4], Color::white());  // second row starts at index 4
  // The whole picture needs 4 x 2 = 8 colours, so a block of 3 is refused.
  EXPECT_FALSE(t->SetPixels(std::vector<Color>(3)));
  t->Apply();
  EXPECT_EQ(t->applyCount(), 1);
}

TEST(MediaSprite, FromTextureCoversItAndKeepsThePivot) {
  auto t = Texture2D::Create("door", 64, 32);
  auto s = Sprite::FromTexture(t, {0, 1});
  EXPECT_EQ(s->name(), "door");
  EXPECT_EQ(s->rect(), Rect(0, 0, 64, 32));
  // The pivot is given as a fraction of the rectangle: (0, 1) of 64 x 32 is (0, 32) in pixels.
  EXPECT_EQ(s->pivotPixels(), Vector2(0, 32));
  EXPECT_EQ(s->texture(), t);
}

TEST(MediaMaterial, InstancesCopyPropertiesAndThenDiverge) {
  auto m = Material::Create("shine", "UI/Shine");
  m->SetFloat("_Progress", 0.25f);
  m->SetColor("_Color", Color::red());
  auto inst = m->Clone();
  EXPECT_TRUE(inst->isInstance());
  EXPECT_EQ(inst->name(), "shine (Instance)");
  EXPECT_EQ(inst->GetFloat("_Progress"), 0.25f);
  inst->SetFloat("_Progress", 1.0f);
  EXPECT_EQ(m->GetFloat("_Progress"), 0.25f);
  EXPECT_EQ(m->GetColor("_Missing"), Color::white());
  EXPECT_EQ(m->GetFloat("_Color"), 0.0f);  // another kind reads as the default
  // The clone's later write is not in this log, and the clone's own log holds just that write, not
  // the two it was copied after.
  ASSERT_EQ(m->writes().size(), 2u);
  EXPECT_EQ(m->writes()[0].property, "_Progress");
  EXPECT_TRUE(inst->writes().size() == 1);
}

TEST(MediaAudioClip, LengthFollowsSamples) {
  // 44100 floats in two channels make 22050 samples per channel, one second at this rate.
  auto c = AudioClip::FromSamples("beep", std::vector<float>(22050 * 2), 22050, 2);
  EXPECT_FLOAT_EQ(c->length(), 1.0f);
  EXPECT_EQ(c->samples(), 22050);
  EXPECT_FLOAT_EQ(AudioClip::Create("click", 0.3f)->length(), 0.3f);
}

TEST(MediaAnimationClip, EventsStaySortedAndLengthDefaultsToTheLast) {
  AnimationClip clip("open", 0);
  clip.AddEvent(0.5f, "B", 2);
  clip.AddEvent(0.1f, "A", std::string("x"));
  clip.AddEvent(0.5f, "C");
  clip.EnsureLength();
  ASSERT_EQ(clip.events().size(), 3u);
  EXPECT_EQ(clip.events()[0].functionName, "A");
  EXPECT_EQ(clip.events()[1].functionName, "B");
  // B and C share 0.5, so they keep the order in which they were added.
  EXPECT_EQ(clip.events()[2].functionName, "C");
  EXPECT_FLOAT_EQ(clip.length(), 0.5f);
}
