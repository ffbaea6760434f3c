/*
 * Stores times by benchmark name as results arrive, so pairs can be divided once the runs end.
 */
#include "bench/ratio_report.h"

#include <cstdio>

void RatioRecorder::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& r : runs) {
    if (r.error_occurred) continue;
    if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
    // run_name carries no aggregate suffix, so the median overwrites the single repetitions'
    // times.
    ms[r.run_name.str()] = r.GetAdjustedRealTime();
  }
  ConsoleReporter::ReportRuns(runs);
}

void PrintRatio(const RatioRecorder& r, const char* what, const char* ours, const char* base, int width) {
  auto a = r.ms.find(ours), b = r.ms.find(base);
  if (a == r.ms.end() || b == r.ms.end()) return;
  // Both benchmarks must report in milliseconds, as the printed unit is fixed.
  std::printf("  %-*s %7.3f ms vs %7.3f ms  ratio %.2f\n", width, what, a->second, b->second, a->second / b->second);
}
