// The cursor bob, tap-to-show texts, the old-film starter and the completion check record.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/support/temp_world.h"
#include "ui/postprocess_mgr.h"
#include "ui/small_components.h"
#include "ui/ui_links.h"

namespace {

using engine::Vector2;

class SmallComponentsTest : public ::testing::Test {
 protected:
  SmallComponentsTest() : driver(fx.world()) {
    UiLinks::Reset();
    fx.world().facts().screenWidth = 640;
    fx.world().facts().screenHeight = 1136;
    canvas = fx.world().CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  ~SmallComponentsTest() override { UiLinks::Reset(); }
  testing_support::WorldFixture fx;
  engine::UiTestDriver driver;
  engine::GameObject* canvas;
};

TEST_F(SmallComponentsTest, ALeftCursorBobsBetweenItsPlaceAnd15UnitsLeftWhileShown) {
  auto* go = fx.world().CreateGameObject("Arrow", canvas);
  go->SetActive(false);
  engine::RectTransform::Of(go)->SetAnchoredPosition({100, 0});
  go->AddComponent<ComponentCursorMove>()->m_Direction = CursorDirection::Left;
  go->SetActive(true);
  auto* rt = engine::RectTransform::Of(go);
  fx.world().Advance(0.5);
  EXPECT_NEAR(rt->anchoredPosition().x, 85, 0.3);
  fx.world().Advance(0.5);
  EXPECT_NEAR(rt->anchoredPosition().x, 100, 0.3);
  fx.world().Advance(0.25);
  go->SetActive(false);
  const float paused = rt->anchoredPosition().x;
  fx.world().Advance(1);
  EXPECT_FLOAT_EQ(rt->anchoredPosition().x, paused);
  go->SetActive(true);
  fx.world().Advance(0.1);
  EXPECT_NE(rt->anchoredPosition().x, paused);
  EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 0);
}

TEST_F(SmallComponentsTest, EachDirectionMovesItsOwnAxisBy15) {
  struct Case {
    CursorDirection d;
    Vector2 end;
  };
  const Case cases[] = {{CursorDirection::Down, {0, -15}},
                        {CursorDirection::Up, {0, 15}},
                        {CursorDirection::Left, {-15, 0}},
                        {CursorDirection::Right, {15, 0}}};
  for (const Case& c : cases) {
    auto* go = fx.world().CreateGameObject("Arrow", canvas);
    go->SetActive(false);
    go->AddComponent<ComponentCursorMove>()->m_Direction = c.d;
    go->SetActive(true);
    fx.world().Advance(0.5);
    const Vector2 p = engine::RectTransform::Of(go)->anchoredPosition();
    EXPECT_NEAR(p.x, c.end.x, 0.3);
    EXPECT_NEAR(p.y, c.end.y, 0.3);
    engine::DestroyImmediate(go);
  }
}

TEST_F(SmallComponentsTest, TappingShowsTheFloatingOrTheMiddleText) {
  std::vector<std::string> floating, mid;
  UiLinks::ShowFloatingText = [&](const std::string& t, bool restart) {
    EXPECT_TRUE(restart);
    floating.push_back(t);
  };
  UiLinks::ShowMidText = [&](const std::string& id) { mid.push_back(id); };
  auto* a = fx.world().CreateGameObject("Note", canvas);
  a->AddComponent<engine::Image>();
  engine::RectTransform::Of(a)->SetAnchoredPosition({-100, 0});
  a->AddComponent<ComponentFloatingText>()->m_TextId = "门锁着";
  auto* b = fx.world().CreateGameObject("Sign", canvas);
  b->AddComponent<engine::Image>();
  engine::RectTransform::Of(b)->SetAnchoredPosition({100, 0});
  b->AddComponent<ComponentMidText>()->m_MidTextID = "Mid_12";
  driver.TapOn(a);
  driver.TapOn(b);
  EXPECT_EQ(floating, std::vector<std::string>{"门锁着"});
  EXPECT_EQ(mid, std::vector<std::string>{"Mid_12"});
}

TEST_F(SmallComponentsTest, LPVStartsTheOldFilmEffectWheneverShown) {
  auto* mgr = fx.world().CreateGameObject("Camera")->AddComponent<PostprocessMgr>();
  auto* go = fx.world().CreateGameObject("Film");
  go->SetActive(false);
  auto* lpv = go->AddComponent<LPV>();
  lpv->m_mat = engine::Material::Create("Old", "Hidden/OldFilm");
  go->SetActive(true);
  EXPECT_EQ(mgr->m_CurrentType(), PostprocessMgr::PostprocessType::OldMoive);
  EXPECT_EQ(mgr->m_CurrentMaterial, lpv->m_mat);
  mgr->StopPostpro();
  go->SetActive(false);
  EXPECT_EQ(mgr->m_CurrentType(), PostprocessMgr::PostprocessType::Close);
  go->SetActive(true);
  EXPECT_EQ(mgr->m_CurrentType(), PostprocessMgr::PostprocessType::OldMoive);
}

// ---- CompleteClickTip ----

class ClickTipTest : public SmallComponentsTest {
 protected:
  ClickTipTest() {
    UiLinks::IsDo = [this](const std::string& k) { return done.count(k) != 0; };
    UiLinks::OperationValue = [this](engine::Component* c) { return values[c]; };
    UiLinks::LockSolved = [this](engine::Component* c) { return solved.count(c) != 0; };
    UiLinks::ShowTopID = [this](const std::string& id, bool restart) {
      EXPECT_TRUE(restart);
      tips.push_back(id);
    };
    op = fx.world().CreateGameObject("Op")->AddComponent<engine::Behaviour>();
    lock = fx.world().CreateGameObject("Lock")->AddComponent<engine::Behaviour>();
    tip.m_TipID = "Tip_3";
  }
  CompleteClickTip tip;
  engine::Component* op;
  engine::Component* lock;
  std::set<std::string> done;
  std::map<engine::Component*, int> values;
  std::set<engine::Component*> solved;
  std::vector<std::string> tips;
};

TEST_F(ClickTipTest, NoEntriesAtAllIsFalseWithoutATip) {
  EXPECT_FALSE(tip.IsComplete(true));
  EXPECT_TRUE(tips.empty());
}

TEST_F(ClickTipTest, OnlyKeysAllDoneIsTrueAndShowsTheTipWhenAsked) {
  tip.m_OperationName = {"A", "B"};
  done = {"A", "B"};
  EXPECT_TRUE(tip.IsComplete(false));
  EXPECT_TRUE(tips.empty());
  EXPECT_TRUE(tip.IsComplete(true));
  EXPECT_EQ(tips, std::vector<std::string>{"Tip_3"});
  done.erase("B");
  EXPECT_FALSE(tip.IsComplete(true));
  EXPECT_EQ(tips.size(), 1u);
}

TEST_F(ClickTipTest, EmptyEntriesAreLoggedAnEmptyOperationAnswersFalseAtOnce) {
  struct Case {
    const char* name;
    std::function<void(CompleteClickTip&)> fill;
    bool result;
    const char* error;
  };
  const Case cases[] = {
      {"empty key ignored",
       [](CompleteClickTip& t) {
         t.m_OperationName = {"A", ""};
       },
       true, "m_OperationName is miss"},
      {"empty lock ignored",
       [this](CompleteClickTip& t) {
         t.m_LockBase = {nullptr, lock};
         solved = {lock};
       },
       true, "LockBase is miss"},
      {"empty operation stops",
       [this](CompleteClickTip& t) {
         t.m_Operation = {op, nullptr};
         values[op] = 1;
       },
       false, "Operation is miss"},
      {"operation not above 0", [this](CompleteClickTip& t) { t.m_Operation = {op}, values[op] = 0; }, false, nullptr},
      {"unsolved lock", [this](CompleteClickTip& t) { t.m_LockBase = {lock}, solved.clear(); }, false, nullptr},
      {"all three done",
       [this](CompleteClickTip& t) {
         t.m_Operation = {op};
         values[op] = 2;
         t.m_LockBase = {lock};
         solved = {lock};
         t.m_OperationName = {"A"};
       },
       true, nullptr},
  };
  for (const Case& c : cases) {
    CompleteClickTip t;
    t.m_TipID = "Tip_3";
    done = {"A"};
    c.fill(t);
    engine::LogCapture log;
    EXPECT_EQ(t.IsComplete(false), c.result) << c.name;
    if (c.error) EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << c.name;
    else EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << c.name;
  }
}

}  // namespace
