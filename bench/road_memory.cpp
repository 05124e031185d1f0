// The headless road's peak resident memory: the program plays chapters 1 and 2 by script
// (`--play-chapter 2`) in a process of its own, once without drawing and once drawing every
// frame into memory (`--stats`), and the peak its kernel counted is read when it ends. The
// pictures' budget holds in both (decodings ahead count against it and are let go as any
// other), so the two differ by what drawing itself holds.
// Target: under 160 MB for both. Counters: peak_MB, and the run's seconds.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// Runs the program with `args`, its output thrown away; false when it did not end with 0.
bool PlayRoad(const std::vector<std::string>& args, double& peakMb) {
  std::vector<std::string> argv = {QUORVAN_GAME_BINARY, "--headless", "--mute", "--play-chapter", "2"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr)
      ::_exit(126);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(child, &status, 0, &usage) != child) return false;
  peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Road(benchmark::State& state, std::vector<std::string> args) {
  double peak = 0, seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!PlayRoad(args, peak)) {
      state.SkipWithError("the road did not play to its end");
      return;
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["peak_MB"] = peak;
  state.counters["seconds"] = seconds;
  state.counters["under_160_MB"] = peak < 160 ? 1 : 0;
}

}  // namespace

BENCHMARK_CAPTURE(Road, without_drawing, std::vector<std::string>{})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Road, drawing_every_frame, std::vector<std::string>{"--stats"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
