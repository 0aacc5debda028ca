#pragma once
// What the benchmark programs share: peak memory of a measured section, the times each way
// took, and the closing summary that sets the ways side by side.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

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
    if (line.startsWith(field))
      return line.mid(qstrlen(field)).trimmed().split(' ')[0].toDouble() / 1024;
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
  std::vector<double> cpu_seconds;  // the thread's processor time of each run
  double peak_mb = 0;               // highest resident memory of any run
  double growth_mb = 0;             // the most any run added to what the process held before it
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

// The thread's processor time: what the work cost whatever else the machine was doing. The
// wall time, which includes waiting for the disk, is what the user waits for.
inline double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One timed section: from construction to stop(), wall and processor time and peak memory.
// Sections may follow one another within a run; each resets the memory high-water mark.
class Section {
 public:
  Section() : t0_(std::chrono::steady_clock::now()), cpu0_(thread_cpu_seconds()) {}
  // Records the section under name and returns its wall time in seconds.
  double stop(const std::string& name) {
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count();
    const double cpu = thread_cpu_seconds() - cpu0_;
    const double peak = mem_.peak_mb();
    Measure& m = measures()[name];
    m.seconds.push_back(s);
    m.cpu_seconds.push_back(cpu);
    m.peak_mb = std::max(m.peak_mb, peak);
    m.growth_mb = std::max(m.growth_mb, peak - mem_.start_mb());
    return s;
  }

 private:
  PeakMemory mem_;  // first, so that resetting the mark is not timed
  std::chrono::steady_clock::time_point t0_;
  double cpu0_;
};

// Times one run of fn (manual time), records it and its memory under name.
template <class Fn>
void measure(benchmark::State& state, const std::string& name, Fn fn) {
  Section section;
  fn();
  state.SetIterationTime(section.stop(name));
  const Measure& m = measures()[name];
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

// "2.4x"; "-" when either side is missing.
inline std::string ratio_text(double a, double b) {
  if (a <= 0 || b <= 0) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, a / b >= 100 ? "%.0fx" : "%.1fx", a / b);
  return buf;
}

// Runs the registered benchmarks under a Qt application (the SQL drivers are plugins); the
// screens need a QApplication.
template <class App = QCoreApplication, class Summary>
int run_benchmarks(int argc, char** argv, Summary summary) {
  App app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  summary();
  return 0;
}

}  // namespace orx::bench
