// The time a piece of work takes, as the benchmark programs report it.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// The time one run of the work takes, in seconds.
inline double Seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the work `repeats` times and gives the median run in seconds: one slow run (the
// machine busy elsewhere) does not decide.
inline double MedianSeconds(const std::function<void()>& work, int repeats) {
  std::vector<double> times;
  for (int i = 0; i < repeats; ++i) {
    auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}
