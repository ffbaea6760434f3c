/*
 * Checks how a CPU level is read from text, held to what the processor has, and used to pick one
 * of several function variants. Small functions returning 1, 2 and 3 stand for the variants, so
 * the result of a call tells which one was picked.
 */
#include "platform/host/cpu_features.h"

#include <gtest/gtest.h>

namespace {

using host::CpuLevel;

// Names match exactly: other case, a trailing space, empty text and null all give the fallback.
// The second loop uses Generic as the fallback, so there "avx2" has to be recognised to pass.
TEST(CpuFeatures, ParsesTheLevelNamesAndFallsBackOnAnythingElse) {
  const struct {
    const char* text;
    CpuLevel want;
  } cases[] = {{"generic", CpuLevel::Generic}, {"avx2", CpuLevel::Avx2},  {"avx512", CpuLevel::Avx512},
               {nullptr, CpuLevel::Avx2},      {"", CpuLevel::Avx2},       {"AVX2", CpuLevel::Avx2},
               {"sse4", CpuLevel::Avx2},       {"avx2 ", CpuLevel::Avx2}};
  for (const auto& c : cases)
    EXPECT_EQ(host::ParseCpuLevel(c.text, CpuLevel::Avx2), c.want) << (c.text ? c.text : "(unset)");
  for (CpuLevel level : {CpuLevel::Generic, CpuLevel::Avx2, CpuLevel::Avx512})
    EXPECT_EQ(host::ParseCpuLevel(host::CpuLevelName(level), CpuLevel::Generic), level);
}

TEST(CpuFeatures, ChosenLevelNeverPassesTheProcessor) {
  EXPECT_LE(host::ChosenCpuLevel(), host::ProcessorCpuLevel());
}

int One() { return 1; }
int Two() { return 2; }
int Three() { return 3; }

// A kernel without a variant at a level falls back to the next one down.
TEST(CpuFeatures, VariantsFallBackToTheHighestLevelBelowTheCap) {
  using Fn = int (*)();
  // Variants are listed from the lowest level up; a null pointer marks a level that has none.
  const host::CpuVariants<Fn> all{&One, &Two, &Three}, noAvx512{&One, &Two, nullptr}, noAvx2{&One, nullptr, &Three};
  const struct {
    const host::CpuVariants<Fn>* variants;
    CpuLevel cap;
    int want;
  } cases[] = {{&all, CpuLevel::Generic, 1},      {&all, CpuLevel::Avx2, 2},    {&all, CpuLevel::Avx512, 3},
               {&noAvx512, CpuLevel::Avx512, 2}, {&noAvx2, CpuLevel::Avx2, 1}, {&noAvx2, CpuLevel::Avx512, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.variants->For(c.cap)(), c.want) << host::CpuLevelName(c.cap);
    // Each function returns its level's number plus one, so want - 1 is the level: noAvx2 capped
    // at Avx2 gives 1, which is level 0, Generic.
    EXPECT_EQ(host::CpuLevelName(c.variants->LevelFor(c.cap)),
              host::CpuLevelName(static_cast<CpuLevel>(c.want - 1)));
  }
  // Exactly: nothing above what the processor has, nothing where there is no variant.
  EXPECT_EQ(noAvx512.Exactly(CpuLevel::Avx512), nullptr);
  EXPECT_EQ(noAvx2.Exactly(CpuLevel::Avx2), nullptr);
  EXPECT_EQ(all.Exactly(CpuLevel::Generic), &One);
  // The answer depends on the machine running the test, so it is compared with the processor's
  // level and not with a fixed pointer.
  EXPECT_EQ(all.Exactly(CpuLevel::Avx512) != nullptr, host::ProcessorCpuLevel() >= CpuLevel::Avx512);
}

}  // namespace
