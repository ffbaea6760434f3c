#pragma once

// Which vector instructions the hot kernels may use, read once. Kernels choose their variant
// through a function pointer set from this at start-up (never ifunc or target_clones, whose
// resolvers run before sanitizer run-times are ready). XRAY_CPU=generic|avx2|avx512 caps the
// level below what the processor has, so a machine with AVX-512 can run the AVX2 variants.
namespace host {

enum class CpuLevel { Generic = 0, Avx2 = 1, Avx512 = 2 };

// What the processor itself has: AVX2 means the x86-64-v3 set (AVX2, FMA, BMI2...); AVX-512
// means F, BW, VBMI and VNNI, what the kernels' AVX-512 variants use.
CpuLevel ProcessorCpuLevel();
// ProcessorCpuLevel() capped by XRAY_CPU; what the kernels run.
CpuLevel ChosenCpuLevel();
// Parses a XRAY_CPU value; `fallback` for anything else (an unset or misspelt variable).
CpuLevel ParseCpuLevel(const char* text, CpuLevel fallback);
const char* CpuLevelName(CpuLevel level);

// A kernel's variants, null where it has none at that level.
template <class Fn>
struct CpuVariants {
  Fn generic = nullptr;
  Fn avx2 = nullptr;
  Fn avx512 = nullptr;

  // The highest level up to `cap` that has a variant.
  CpuLevel LevelFor(CpuLevel cap) const {
    if (cap >= CpuLevel::Avx512 && avx512) return CpuLevel::Avx512;
    if (cap >= CpuLevel::Avx2 && avx2) return CpuLevel::Avx2;
    return CpuLevel::Generic;
  }
  Fn For(CpuLevel cap) const {
    switch (LevelFor(cap)) {
      case CpuLevel::Avx512: return avx512;
      case CpuLevel::Avx2: return avx2;
      case CpuLevel::Generic: break;
    }
    return generic;
  }
  // The variant of exactly `level`, null where there is none or the processor lacks it (tests
  // run each that exists).
  Fn Exactly(CpuLevel level) const {
    if (level > ProcessorCpuLevel()) return nullptr;
    return level == CpuLevel::Avx512 ? avx512 : level == CpuLevel::Avx2 ? avx2 : generic;
  }
};

}  // namespace host
