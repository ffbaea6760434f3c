#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The usual console table, plus each benchmark's time (its median when repeated) kept for the
// ratio lines printed after it.
class RatioRecorder : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;  // in each run's own unit
  void ReportRuns(const std::vector<Run>& runs) override;
};

// "what  a ms vs b ms  ratio a/b"; nothing when either benchmark did not run.
void PrintRatio(const RatioRecorder& r, const char* what, const char* ours, const char* base, int width = 40);
