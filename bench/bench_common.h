#pragma once
// What the benchmark programs share: peak memory of a measured section, the times each way
// took, and the closing summary that sets the ways side by side.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orx::bench {

// Resident memory of this process (/proc/self/status), in MB.
inline double status_mb(const char* field) {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ')[0].toDouble() / 1024;
  return 0;
}

// Peak resident memory of one section: the kernel's high-water mark, reset at the start.
class PeakMemory {
 public:
  PeakMemory() {
    malloc_trim(0);
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    start_ = status_mb("VmRSS:");
  }
  double start_mb() const { return start_; }
  double peak_mb() const { return status_mb("VmHWM:"); }

 private:
  double start_ = 0;
};

struct Measure {
  std::vector<double> seconds;
  double peak_mb = 0;    // highest resident memory of any run
  double growth_mb = 0;  // the most any run added to what the process held before it
};

// Times and memory by benchmark name, for the summary.
inline std::map<std::string, Measure>& measures() {
  static std::map<std::string, Measure> m;
  return m;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Times one run of fn (manual time), records it and its memory under name.
template <class Fn>
void measure(benchmark::State& state, const std::string& name, Fn fn) {
  PeakMemory mem;
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  state.SetIterationTime(s);
  Measure& m = measures()[name];
  m.seconds.push_back(s);
  m.peak_mb = std::max(m.peak_mb, mem.peak_mb());
  m.growth_mb = std::max(m.growth_mb, mem.peak_mb() - mem.start_mb());
  state.counters["peak_MB"] = m.peak_mb;
  state.counters["growth_MB"] = m.growth_mb;
}

inline const Measure* measured(const std::string& name) {
  auto it = measures().find(name);
  return it == measures().end() || it->second.seconds.empty() ? nullptr : &it->second;
}

// "12.3 ms", "4.56 s"
inline std::string human(double seconds) {
  char buf[32];
  if (seconds < 1e-3)
    std::snprintf(buf, sizeof buf, "%.1f us", seconds * 1e6);
  else if (seconds < 1)
    std::snprintf(buf, sizeof buf, "%.1f ms", seconds * 1e3);
  else
    std::snprintf(buf, sizeof buf, "%.2f s", seconds);
  return buf;
}

// Runs the registered benchmarks under a Qt application (the SQL drivers are plugins).
template <class Summary>
int run_benchmarks(int argc, char** argv, Summary summary) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  summary();
  return 0;
}

}  // namespace orx::bench
