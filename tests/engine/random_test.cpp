// The game's random numbers: half-open and closed integer ranges, empty ranges, seeded repeats
// and the process's own sequence started over by a reset.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/random.h"

namespace {

// Draws from one generator shared by the whole process and checks its bounds, repeats and restart.
// Tests that need a known sequence call InitState or Reset first, since earlier draws would
// otherwise show in the results. The range tests gather draws in a set, so a single comparison
// proves that every value turned up and nothing outside the range did.
TEST(Random, IntegersStayInTheHalfOpenRangeAndReachEveryValue) {
  engine::Random::InitState(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = engine::Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
}

TEST(Random, EmptyAndWideRangesAreSafe) {
  EXPECT_EQ(engine::Random::Range(4, 4), 4);
  EXPECT_EQ(engine::Random::Range(5, 1), 5);
  // The distance between these ends is 4294967295, more than an int holds, so subtracting them as
  // ints would overflow.
  const int wide = engine::Random::Range(INT32_MIN, INT32_MAX);
  EXPECT_LT(wide, INT32_MAX);
  EXPECT_EQ(engine::Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
  auto draw = [] {
    std::vector<int> v;
    for (int i = 0; i < 20; ++i) v.push_back(engine::Random::Range(0, 1000));
    return v;
  };
  engine::Random::InitState(42);
  const auto a = draw();
  engine::Random::InitState(42);
  EXPECT_EQ(a, draw());
}

TEST(Random, AClosedRangeReachesBothEnds) {
  engine::Random::InitState(3);
  std::set<int64_t> seen;
  for (int i = 0; i < 500; ++i) seen.insert(engine::Random::RangeInclusive(-1, 1));
  EXPECT_EQ(seen, (std::set<int64_t>{-1, 0, 1}));
  EXPECT_EQ(engine::Random::RangeInclusive(9, 2), 9);
  const int64_t top = engine::Random::RangeInclusive(INT64_MAX - 1, INT64_MAX);
  EXPECT_GE(top, INT64_MAX - 1) << "no overflow at the top of the range";
}

TEST(Random, AResetStartsTheProcesssOwnSequenceOver) {
  auto draw = [] {
    std::vector<int> v;
    for (int i = 0; i < 20; ++i) v.push_back(engine::Random::Range(0, 1 << 30));
    return v;
  };
  engine::Random::Reset();
  const auto first = draw();
  engine::Random::InitState(42);
  // The result is dropped: these draws only move the seeded sequence on, to show that Reset
  // depends on neither seed nor position.
  draw();
  engine::Random::Reset();
  EXPECT_EQ(draw(), first) << "whatever was seeded or drawn in between";
}

}  // namespace
