/*
 * Detects the processor's vector level, lowers it when the environment names a smaller one, and
 * caches both results in function-local statics, so changing the variable after the first call has
 * no effect.
 */
#include "platform/host/cpu_features.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace host {
namespace {

CpuLevel Detect() {
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                    __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("f16c");
  // Levels nest: a processor with AVX-512 but without BMI2 counts as Generic, which lets
  // ChosenCpuLevel compare levels by order.
  if (!avx2) return CpuLevel::Generic;
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                      __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vnni");
  return avx512 ? CpuLevel::Avx512 : CpuLevel::Avx2;
}

}  // namespace

CpuLevel ProcessorCpuLevel() {
  static const CpuLevel level = Detect();
  return level;
}

CpuLevel ParseCpuLevel(const char* text, CpuLevel fallback) {
  if (!text) return fallback;
  // The match is exact and case-sensitive, so "AVX2" yields the fallback.
  for (CpuLevel level : {CpuLevel::Generic, CpuLevel::Avx2, CpuLevel::Avx512})
    if (std::strcmp(text, CpuLevelName(level)) == 0) return level;
  return fallback;
}

CpuLevel ChosenCpuLevel() {
  static const CpuLevel level = [] {
    const CpuLevel processor = ProcessorCpuLevel();
    const CpuLevel asked = ParseCpuLevel(std::getenv("XRAY_CPU"), processor);
    // On an Avx2 processor, "avx512" tests 2 < 1 and stays Avx2, while "generic" tests 0 < 1 and
    // wins.
    return asked < processor ? asked : processor;
  }();
  return level;
}

const char* CpuLevelName(CpuLevel level) {
  switch (level) {
    case CpuLevel::Avx512: return "avx512";
    case CpuLevel::Avx2: return "avx2";
    case CpuLevel::Generic: break;
  }
  return "generic";
}

}  // namespace host
