// SPDX-License-Identifier: Apache-2.0
// The search's work spread over the jobs' threads, and how far it has come.
#pragma once

#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace tfo {

// Runs work(i, t) for each i below count on the jobs' threads (t the
// thread's number, from 0, the caller's), each taking the next i as it is
// free, so that uneven items keep every thread busy; on fewer where the
// system gives no more.
template <class Work>
void onThreads(unsigned jobs, std::size_t count, Work work) {
  if (jobs <= 1 || count < 2) {
    for (std::size_t i = 0; i < count; ++i) work(i, 0u);
    return;
  }
  std::atomic<std::size_t> next{0};
  const auto run = [&](unsigned t) {
    for (std::size_t i = next++; i < count; i = next++) work(i, t);
  };
  std::vector<std::thread> threads;
  try {
    for (unsigned t = 1; t < jobs; ++t) threads.emplace_back(run, t);
  } catch (const std::system_error&) {
    // No more threads to be had: those there are do the work.
  }
  run(0);
  for (std::thread& thread : threads) thread.join();
}

// A share of the search, said to the caller's progress display (when
// there is one) as it is done: from before to before + share of the whole.
struct Progress {
  void (*report)(void* context, double done) = nullptr;
  void* context = nullptr;
  double before = 0, share = 1;

  void at(double fraction) const {
    if (report != nullptr) report(context, before + share * fraction);
  }
  // The part of this share from one fraction of it to another.
  Progress part(double from, double to) const {
    return {report, context, before + share * from, share * (to - from)};
  }
};

}  // namespace tfo
