/*
 * Checks the random generator for repeatable, bounded and even draws, and the Mathf helpers for
 * clamping and damped motion. The damping tests feed the velocity from one call into the next,
 * stepping at 60 calls a second.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/MathUtil.h"
#include "platform/Random.h"

TEST(Random, SameSeedSameSequenceAndBoundsHold) {
  Random a(42), b(42), c(43);
  bool differs = false;
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int x = a.Range(2, 10);
    EXPECT_EQ(x, b.Range(2, 10));
    differs |= x != c.Range(2, 10);
    ASSERT_GE(x, 2);
    ASSERT_LT(x, 10);  // the upper bound is excluded
    seen.insert(x);
    // All three generators take the same draws in the same order; skipping one here would put the
    // next integer comparison out of step.
    const float f = a.Range(-1.5f, 2.5f);
    b.Range(-1.5f, 2.5f);
    c.Range(-1.5f, 2.5f);
    ASSERT_GE(f, -1.5f);
    ASSERT_LE(f, 2.5f);
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(seen.size(), 8u);  // every value of [2, 10) comes out
  EXPECT_EQ(a.Range(5, 5), 5);
  // An empty or reversed range gives its lower bound.
  EXPECT_EQ(a.Range(5, 3), 5);
}

TEST(Random, IntegerDrawsAreUniform) {
  Random r(7);
  int counts[4] = {};
  for (int i = 0; i < 40000; ++i) ++counts[r.Range(0, 4)];
  // Chance spreads a count by about 87 around 10000, so 400 leaves over four times that.
  for (int c : counts) EXPECT_NEAR(c, 10000, 400);
}

TEST(Mathf, LerpClampsItsParameter) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 3.0f), 4.0f);
}

TEST(Mathf, SmoothDampSettlesWithoutOvershootAndCarriesVelocity) {
  float x = 0.0f, v = 0.0f;
  float prev = x;
  for (int i = 0; i < 240; ++i) {
    x = Mathf::SmoothDamp(x, 10.0f, v, 0.3f, 1000.0f, 1.0f / 60.0f);
    ASSERT_LE(x, 10.0f);
    ASSERT_GE(x, prev);  // critically damped: never turns back
    prev = x;
  }
  EXPECT_NEAR(x, 10.0f, 0.01f);
  EXPECT_NEAR(v, 0.0f, 0.05f);

  // The carried velocity keeps a moving value going the same way on the next call.
  float y = 0.0f, vy = 50.0f;
  // Value and target are equal, so the movement comes from the velocity alone.
  y = Mathf::SmoothDamp(y, 0.0f, vy, 0.3f, 1000.0f, 1.0f / 60.0f);
  EXPECT_GT(y, 0.0f);
}

TEST(Mathf, SmoothDampRespectsTheSpeedCap) {
  float x = 0.0f, v = 0.0f;
  for (int i = 0; i < 30; ++i) {
    const float before = x;
    x = Mathf::SmoothDamp(x, 1000.0f, v, 0.1f, 20.0f, 1.0f / 60.0f);
    // Distance per step times 60 is the speed, held to the cap of 20 with five percent to spare.
    ASSERT_LE((x - before) * 60.0f, 20.0f * 1.05f);
  }
  EXPECT_GT(x, 5.0f);
}
