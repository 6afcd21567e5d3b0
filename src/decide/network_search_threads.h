// SPDX-License-Identifier: Apache-2.0
// The search's work spread over the jobs' threads, and how far it has come.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tfo {

// The jobs' threads, started once for a run and handed one piece of work
// at a time: a network's analysis shares out some thirty pieces, and
// starting threads for each cost more than the smaller ones.
class Workers {
 public:
  // The caller's thread and jobs - 1 more (fewer where the system gives no more).
  explicit Workers(unsigned jobs) {
    try {
      for (unsigned t = 1; t < jobs; ++t) threads_.emplace_back([this, t] { serve(t); });
    } catch (const std::system_error&) {
      // No more threads to be had: those there are do the work.
    }
  }
  ~Workers() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // The threads that work, the caller's among them.
  unsigned count() const { return static_cast<unsigned>(threads_.size()) + 1; }

  // Runs work(i, t) for each i below count (t the thread's number, from 0,
  // the caller's), each thread taking the next i as it is free, so that
  // uneven items keep every thread busy; on the caller's thread alone for
  // fewer than two items, or when called from work already shared out.
  template <class Work>
  void each(std::size_t count, Work& work) {
    if (threads_.empty() || count < 2 || sharing_.exchange(true)) {
      for (std::size_t i = 0; i < count; ++i) work(i, 0u);
      return;
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      task_ = {[](void* w, std::size_t i, unsigned t) { (*static_cast<Work*>(w))(i, t); }, &work,
               count};
      next_ = 0;
      ++generation_;
      pending_ = threads_.size();
    }
    wake_.notify_all();
    run(0);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return pending_ == 0; });
    sharing_ = false;
  }

 private:
  struct Task {
    void (*call)(void* work, std::size_t i, unsigned t) = nullptr;
    void* work = nullptr;
    std::size_t count = 0;
  };

  void run(unsigned t) {
    for (std::size_t i = next_++; i < task_.count; i = next_++) task_.call(task_.work, i, t);
  }

  void serve(unsigned t) {
    std::uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
      }
      run(t);
      const std::lock_guard<std::mutex> lock(mutex_);
      if (--pending_ == 0) done_.notify_one();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  Task task_;  // set under the mutex before the generation moves on
  std::atomic<std::size_t> next_{0};
  std::uint64_t generation_ = 0;
  std::size_t pending_ = 0;  // threads still at the task
  bool stopping_ = false;
  std::atomic<bool> sharing_{false};
};

// Runs work(i, t) for each i below count on the workers (see Workers::each).
template <class Work>
void onThreads(Workers& workers, std::size_t count, Work work) {
  workers.each(count, work);
}

// The same for many small items, a block of them a turn, so that the
// threads do not queue for the next item more than they work.
template <class Work>
void inBlocks(Workers& workers, std::size_t count, std::size_t block, Work work) {
  onThreads(workers, (count + block - 1) / block, [&](std::size_t b, unsigned t) {
    for (std::size_t i = b * block; i < std::min(count, (b + 1) * block); ++i) work(i, t);
  });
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
