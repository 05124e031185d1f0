// Effect and viewer props: the telescopes' boxes, the magnifier's picture moving against the
// lens, the traffic light's and the ultraviolet lamp's timing, the rope's linear burn, the
// darkening, and each heat haze on its own material copy.
#include "scenes/props/burn_and_dark.h"
#include "scenes/props/flicker_lights.h"
#include "scenes/props/hot_air.h"
#include "scenes/props/magnifier_base.h"
#include "scenes/props/telescope.h"
#include "tests/scenes/props_support.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using props_testing::ScreenOf;

// Builds effect props under one holder and drives them either with hand-made pointer events or by
// advancing the test clock. What they did is read from anchored positions, image alphas, sprites
// and material values. Props that start working when shown are built on an inactive object and
// activated once their fields are set, so the clock starts with complete wiring. Times add up
// within a test: an Advance continues from the previous one, and the expected values are worked
// out from that running total.
class EffectsTest : public scenes_testing::SceneFixture {
 public:
  // Made on first use and then returned again, so props and pointer positions within a test refer
  // to the same parent rectangle.
  engine::GameObject* Holder() {
    if (!holder_) holder_ = Element("Holder", chapter->transform(), {1000, 1000});
    return holder_;
  }
  // Drag handlers receive screen positions, so the point is converted from the holder's own
  // coordinates; tests can then state targets in the units of anchored positions.
  engine::PointerEventData PointerAt(engine::Vector2 parentLocal) {
    engine::PointerEventData e;
    e.position = ScreenOf(engine::RectTransform::Of(Holder()), parentLocal);
    return e;
  }
  // Sets only the movement and leaves the position at its default, which suits a prop that steps
  // by direction.
  static engine::PointerEventData Moved(engine::Vector2 delta) {
    engine::PointerEventData e;
    e.delta = delta;
    return e;
  }
  engine::GameObject* holder_ = nullptr;
};

TEST_F(EffectsTest, TheTelescopeRefusesAWholeStepThatWouldLeaveItsOpenBox) {
  struct Case {
    engine::Vector2 start, delta;
    float expectedX, expectedY;
  };
  const Case cases[] = {
      {{95, 0}, {3, 0}, 95, 0},                           // past MaxX
      {{90, 0}, {1, 0}, 90, 0},                           // exactly at MaxX is outside too
      {{95, 0}, {1, 1}, 95, 0},                           // only x out: the y part is refused with it
      {{95, 0}, {-5, 0}, 85, 0},                          // inside: one step of m_MoveDis, whatever the speed
      {{0, 0}, {0, 40}, 0, 10},  {{0, 0}, {0, 0}, 0, 0},  // no movement: ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start.x << "," << c.delta.x << "," << c.delta.y);
    // A new telescope per case keeps a refused or accepted step from becoming the start of the
    // next one.
    auto* scope = Element("Telescope", Holder()->transform())->AddComponent<Telescope>();
    scope->MaxX = 100, scope->MinX = -100, scope->MaxY = 100, scope->MinY = -100, scope->m_MoveDis = 10;
    // The first frame passes before the start position is set, so nothing the component does on
    // starting can overwrite it.
    Step();
    auto* rect = engine::RectTransform::Of(scope->gameObject());
    rect->SetAnchoredPosition(c.start);
    auto e = Moved(c.delta);
    // With a step of 10, a start of 95 would reach 105 and is refused whole, while a drag to the
    // left ends at 85. A start of 90 would land on 100 exactly, and the limit itself counts as
    // outside.
    scope->OnDrag(e);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, c.expectedX);
    EXPECT_NEAR(rect->anchoredPosition().y, c.expectedY, 1e-4);
  }
}

TEST_F(EffectsTest, TheShaderTelescopeMovesFromExactlyItsScopeButNotBeyond) {
  engine::GameObject* mask = Element("Mask", Holder()->transform());
  auto* maskImage = mask->AddComponent<engine::Image>();
  maskImage->material = engine::Material::Create("ScopeMat", "UI/Scope");
  // A centre other than zero is put in first, so the zero expected below can only come from the
  // reset.
  maskImage->material->SetVector("_Center", {5, 5, 0, 0});
  auto* scope = Element("Telescope2", Holder()->transform())->AddComponent<Telescope2>();
  scope->m_Mask = maskImage;
  scope->MaxX = 60, scope->MinX = -60, scope->MaxY = 60, scope->MinY = -60;
  // The component was already enabled when it was added, before it had its mask. Switching it off
  // and on runs the enabling step again with the mask in place.
  scope->SetEnabled(false);
  scope->SetEnabled(true);
  EXPECT_EQ(maskImage->material->GetVector("_Center"), (engine::Vector4{0, 0, 0, 0})) << "reset when enabled";

  auto e = PointerAt({80, 0});
  // The scope is the converted point's own distance, so the test is exact.
  engine::Vector2 local;
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(engine::RectTransform::Of(Holder()), e.position,
                                                                   props_testing::InterfaceCamera(), local);
  // Just under the point's distance, so the drag is refused. The refusal leaves the telescope at
  // the origin, and the same event can be sent again with only the scope changed.
  scope->m_Scope = local.magnitude() - 0.01f;
  scope->OnDrag(e);
  auto* rect = engine::RectTransform::Of(scope->gameObject());
  EXPECT_EQ(rect->anchoredPosition(), (engine::Vector2{0, 0})) << "beyond the scope";
  scope->m_Scope = local.magnitude();
  scope->OnDrag(e);
  // The point lies about 80 units out: the scope lets it through and the box then cuts x to 60.
  // The mask's centre gets the clamped value as well, so the hole stays with the telescope.
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 60) << "at the scope, clamped to the box";
  EXPECT_FLOAT_EQ(maskImage->material->GetVector("_Center").x, 60);
}

TEST_F(EffectsTest, TheMagnifierMovesAHundredEitherWayAndThePictureTwiceAsFarAgainstIt) {
  engine::GameObject* lensGo = Element("Lens", Holder()->transform(), {200, 200});
  auto* lens = lensGo->AddComponent<MagnifierBase>();
  auto* window = engine::RectTransform::Of(Element("Window", Holder()->transform(), {200, 200}));
  auto* picture = engine::RectTransform::Of(Element("Big", window->gameObject()->transform(), {600, 200}));
  lens->m_MaskTrans = window;
  lens->m_BigPicTrans = picture;
  // The sizes fit together: the picture overhangs its window by (600 - 200) / 2 = 200 on either
  // side, and at a rate of 2 the lens uses that up after 100 units, the limit expected below.
  lens->m_PixelRate = {2, 2};
  lens->Init();
  EXPECT_FLOAT_EQ(lens->m_Min.x, -100);
  EXPECT_FLOAT_EQ(lens->m_Max.x, 100);
  // Both targets lie far beyond the limit, so the two passes test the clamp at either end: the
  // lens stops at 100 and the picture at 200 the other way.
  for (float target : {400.0f, -400.0f}) {
    auto begin = PointerAt({0, 0});
    lens->OnBeginDrag(begin);
    auto drag = PointerAt({target, 0});
    lens->OnDrag(drag);
    const float side = target > 0 ? 1.0f : -1.0f;
    EXPECT_NEAR(engine::RectTransform::Of(lensGo)->anchoredPosition().x, 100 * side, 1e-3);
    EXPECT_NEAR(window->anchoredPosition().x, 100 * side, 1e-3);
    EXPECT_NEAR(picture->anchoredPosition().x, -200 * side, 1e-3);
    // Only the lens is put back. The window and the picture keep the first pass's offsets, yet the
    // second pass expects exact values from them, so their positions must not pile up from drag to
    // drag.
    engine::RectTransform::Of(lensGo)->SetAnchoredPosition({0, 0});
  }
}

TEST_F(EffectsTest, TheTrafficLightShowsEachPictureForItsInterval) {
  engine::GameObject* go = Element("Traffic", Holder()->transform());
  // Kept inactive until the images, sprites and interval are set, because the timing counts from
  // the moment the object is shown.
  go->SetActive(false);
  auto* light = go->AddComponent<TrafficLight>();
  auto image = [&](const char* n) { return Element(n, go->transform())->AddComponent<engine::Image>(); };
  light->m_GreenLightImg = image("Green");
  light->m_RedLightImg = image("Red");
  light->m_BigGreenImg = image("BigGreen");
  light->m_BigRedImg = image("BigRed");
  for (int i = 0; i < 3; ++i) {
    light->m_GreenLight.push_back(
        engine::Sprite::FromTexture(engine::Texture2D::Create("g" + std::to_string(i), 2, 2)));
    light->m_RedLight.push_back(engine::Sprite::FromTexture(engine::Texture2D::Create("r" + std::to_string(i), 2, 2)));
  }
  light->m_interval = 0.9f;
  go->SetActive(true);
  // Compares the small green image only; the index is the place in the round, counted from 0.
  auto shows = [&](int i) { return light->m_GreenLightImg->sprite == light->m_GreenLight[static_cast<size_t>(i)]; };
  // Dark 1 s, then pictures at 1.0, 1.9 and 2.8 s: fade in 0.3 s, hold to 0.6 s, fade out 0.3 s.
  Advance(1.05);
  EXPECT_TRUE(shows(0));
  // 0.05 s into a 0.3 s fade gives an alpha near 0.17, so the picture is there but still faint.
  EXPECT_LT(light->m_BigGreenImg->color.a, 0.5f);
  Advance(0.3);  // 1.35
  EXPECT_FLOAT_EQ(light->m_BigRedImg->color.a, 1);
  Advance(0.2);  // 1.55: still held
  EXPECT_FLOAT_EQ(light->m_BigRedImg->color.a, 1);
  Advance(0.33);  // 1.88
  // At 0.88 s of its 0.9 s the picture has about 0.02 / 0.3 = 0.07 of its alpha left.
  EXPECT_LT(light->m_BigRedImg->color.a, 0.1f);
  Advance(0.07);  // 1.95
  EXPECT_TRUE(shows(1));
  Advance(0.9);  // 2.85
  EXPECT_TRUE(shows(2));
  // The third picture ends at 2.8 + 0.9 = 3.7 s and a dark second follows until 4.7 s. The sprite
  // is not changed during the pause, so only the alpha tells that it is dark.
  Advance(1.5);  // 4.35: the dark pause after the third picture
  EXPECT_TRUE(shows(2));
  EXPECT_FLOAT_EQ(light->m_RedLightImg->color.a, 0);
  Advance(0.45);  // 4.8: a new round
  EXPECT_TRUE(shows(0));
}

TEST_F(EffectsTest, TheUltravioletLampFlickersInACycleOfFivePointSevenSeconds) {
  engine::GameObject* go = Element("Uv", Holder()->transform());
  go->SetActive(false);
  auto* lamp = go->AddComponent<UltravioletRadiator>();
  auto* a = Element("GlowA", go->transform())->AddComponent<engine::Image>();
  auto* b = Element("GlowB", go->transform())->AddComponent<engine::Image>();
  GameBase::SetAlpha(a, 0);
  GameBase::SetAlpha(b, 0);
  lamp->m_Imgs = {a, b};
  go->SetActive(true);
  // Times are seconds since the lamp was shown. The last three fall in the second cycle: 6.35,
  // 6.85 and 7.15 less 5.7 are 0.65, 1.15 and 1.45, where the first cycle also reads 0, 1 and 0.
  const std::pair<double, float> expected[] = {{0.35, 1}, {0.6, 0},  {1.15, 1}, {1.45, 0}, {2.2, 1},
                                               {5.6, 1},  {6.35, 0}, {6.85, 1}, {7.15, 0}};
  double now = 0;
  for (auto [t, alpha] : expected) {
    // The table holds absolute times, so only the difference is advanced; the entries have to stay
    // in rising order.
    Advance(t - now);
    now = t;
    EXPECT_NEAR(a->color.a, alpha, 0.05) << "at " << t;
    EXPECT_FLOAT_EQ(b->color.a, a->color.a);
  }
  go->SetActive(false);
  float kept = a->color.a;
  // A lamp still running would now be 8.15 - 5.7 = 2.45 s into its cycle, between the samples at
  // 2.2 and 5.6 that both read 1. The value kept from 7.15 s is near 0, so even the wide tolerance
  // tells the two apart.
  Advance(1);
  EXPECT_NEAR(a->color.a, kept, 0.3) << "stopped with its component";
}

TEST_F(EffectsTest, TheRopeBurnsLinearlyFromStartToEnd) {
  engine::GameObject* go = Element("Rope", Holder()->transform());
  auto material = engine::Material::Create("RopeMat", "UI/Rope");
  go->AddComponent<engine::Image>()->material = material;
  auto* rope = go->AddComponent<DisRedRope>();
  rope->m_StartValue = 0.2f;
  rope->m_EndValue = 1.2f;
  rope->m_Time = 2;
  rope->Fire();
  for (double t : {0.5, 1.0, 1.5}) {
    Advance(0.5);
    // The height climbs from 0.2 to 1.2 in 2 s, which is 0.5 per second: 0.45, 0.7 and 0.95 at the
    // three samples.
    EXPECT_NEAR(material->GetFloat("_CutoffHeight"), 0.2 + 0.5 * t, 0.02) << t;
  }
  // The total is now 2.5 s, past the end of the burn, and the height must stop at the end value
  // without running over.
  Advance(1);
  EXPECT_NEAR(material->GetFloat("_CutoffHeight"), 1.2, 0.02);
  // Counting writes shows that the burn has really stopped; a loop that went on writing 1.2 would
  // pass a check of the value alone.
  const size_t writes = material->writes().size();
  Advance(0.5);
  EXPECT_EQ(material->writes().size(), writes) << "the burn has ended";
}

TEST_F(EffectsTest, ARopeFiredWhileItsPanelIsPutAwayIsBurntAtOnceWithoutAnError) {
  // A burnt rope's look is restored at a chapter's load, its panel not shown.
  engine::GameObject* go = Element("Rope", Holder()->transform());
  auto material = engine::Material::Create("RopeMat", "UI/Rope");
  go->AddComponent<engine::Image>()->material = material;
  auto* rope = go->AddComponent<DisRedRope>();
  rope->m_EndValue = 1.1f;
  // An inactive object cannot run a coroutine, so Fire has to set the end value directly here;
  // starting the timed burn would only log an error.
  go->SetActive(false);
  engine::LogCapture log;
  rope->Fire();
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Coroutine"));
  EXPECT_FLOAT_EQ(material->GetFloat("_CutoffHeight"), 1.1f);
}

TEST_F(EffectsTest, TheDarkeningFallsLinearlyAndAZeroTimeIsDarkAtOnce) {
  engine::GameObject* go = Element("Dark", Holder()->transform());
  auto* dark = go->AddComponent<M1AnimCtr>();
  // Switched off first, so that the enabled state seen after ShowDark is that call's doing.
  dark->SetEnabled(false);
  auto* shade = Element("Shade", go->transform())->AddComponent<engine::Image>();
  dark->m_Image = {shade};
  dark->m_Material = engine::Material::Create("DarkMat", "UI/Dark");
  dark->m_LightPara = 1;
  dark->ShowDark(2);
  EXPECT_EQ(shade->material, dark->m_Material);
  EXPECT_TRUE(dark->enabled());
  Advance(1);
  // Half of the 2 s has gone, so the light value has fallen from 1 to about 0.5.
  EXPECT_NEAR(dark->m_Material->GetFloat("_LightCompensation"), 0.5, 0.02);
  // Plain log lines are forced on for the message expected at the end; the capture opens shortly
  // before the fade finishes.
  Log::SetForceOpenLog(true);
  engine::LogCapture log;
  Advance(1.1);
  EXPECT_FALSE(dark->enabled());
  // The last frame may carry the value slightly below zero, so the test asks for at most 0 and not
  // for 0 itself.
  EXPECT_LE(dark->m_Material->GetFloat("_LightCompensation"), 0.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "------------------我来过--------------"));

  // The old value is raised again, so the exact 0 below proves that a zero time writes the dark
  // value immediately and does not merely skip the fade.
  dark->m_Material->SetFloat("_LightCompensation", 0.7f);
  dark->ShowDark(0);
  EXPECT_FALSE(dark->enabled()) << "nothing to fade";
  EXPECT_EQ(dark->m_Material->GetFloat("_LightCompensation"), 0.0f);
}

TEST_F(EffectsTest, EachHeatHazeScrollsItsOwnMaterialCopy) {
  auto shared = engine::Material::Create("HazeMat", "UI/Haze");
  std::vector<HotAir*> hazes;
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* go = Element("Haze" + std::to_string(i), Holder()->transform());
    // Inactive while it is set up, so the haze finds its material, offset and time in place when
    // it is shown.
    go->SetActive(false);
    go->AddComponent<engine::Image>()->material = shared;
    auto* haze = go->AddComponent<HotAir>();
    // Offsets of 1 and 2 make the two hazes scroll at different speeds, so a material shared
    // between them would show up as equal values.
    haze->m_XOffset = 1.0f + i;
    haze->m_Time = 1;
    haze->m_Power = 0.3f;
    hazes.push_back(haze);
  }
  for (HotAir* haze : hazes) haze->gameObject()->SetActive(true);
  ASSERT_TRUE(hazes[0]->m_Material && hazes[1]->m_Material);
  EXPECT_NE(hazes[0]->m_Material, hazes[1]->m_Material);
  EXPECT_NE(hazes[0]->m_Material, shared);
  EXPECT_EQ(hazes[0]->gameObject()->GetComponent<engine::Image>()->material, hazes[0]->m_Material);
  Advance(0.5);
  // Half of the one-second run gives half the offset: 0.5 for the first haze and 1.0 for the
  // second.
  EXPECT_NEAR(hazes[0]->m_Material->GetFloat("_DistortionScrollX"), 0.5, 0.03);
  EXPECT_NEAR(hazes[1]->m_Material->GetFloat("_DistortionScrollX"), 1.0, 0.03);
  EXPECT_FLOAT_EQ(hazes[1]->m_Material->GetFloat("_DistortionPower"), 0.3f);
  // The scroll is written to the copies only; written to the shared material it would move
  // whatever else uses it.
  EXPECT_FALSE(shared->HasProperty("_DistortionScrollX"));
  // The total is 1.25 s, so the first haze is 0.25 s into its second run.
  Advance(0.75);  // restarts from 0 after each second
  EXPECT_NEAR(hazes[0]->m_Material->GetFloat("_DistortionScrollX"), 0.25, 0.03);
  hazes[0]->gameObject()->SetActive(false);
  const float kept = hazes[0]->m_Material->GetFloat("_DistortionScrollX");
  // A scroll still running would reach about 0.55 here, so an unchanged value shows that hiding
  // the object ended it.
  Advance(0.3);
  EXPECT_FLOAT_EQ(hazes[0]->m_Material->GetFloat("_DistortionScrollX"), kept) << "killed where it stands";
}

}  // namespace
