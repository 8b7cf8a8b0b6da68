/*
 * Loads the processors, watches for hangs and delays queue workers, to bring out timing faults in
 * start and shutdown. The watch and its callers share the last beat and the stop flag under one
 * mutex, and a condition variable wakes the watching thread when either changes.
 */
#include "support/WorkerStress.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace pelmo_test {

CpuLoad::CpuLoad() {
  cpu_set_t processors;
  CPU_ZERO(&processors);
  // Counts the processors this process may use, which can be fewer than the machine has. If that
  // fails, hardware_concurrency may return 0, which the minimum of 2 covers.
  const int usable = sched_getaffinity(0, sizeof processors, &processors) == 0
                         ? CPU_COUNT(&processors)
                         : static_cast<int>(std::thread::hardware_concurrency());
  const int count = std::max(2, usable);
  for (int i = 0; i < count; ++i) {
    m_threads.emplace_back([this] {
      volatile unsigned long spins = 0;
      while (!m_stop.load(std::memory_order_relaxed)) spins = spins + 1;
    });
  }
}

CpuLoad::~CpuLoad() {
  m_stop = true;
  for (std::thread& thread : m_threads) thread.join();
}

HangWatch::HangWatch(std::string what, std::chrono::seconds limit)
    : m_what(std::move(what)), m_limit(limit), m_last(std::chrono::steady_clock::now()) {
  m_thread = std::thread([this] {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
      if (std::chrono::steady_clock::now() >= m_last + m_limit) {
        std::fprintf(stderr, "%s has not ended within %lld s (at %s)\n", m_what.c_str(),
                     static_cast<long long>(m_limit.count()), m_where.c_str());
        std::fflush(stderr);
        // _Exit runs no destructors or exit handlers, which could themselves block on the hung
        // threads.
        std::_Exit(1);
      }
      // The deadline is worked out anew on each pass: with a limit of 5 s, a beat at 3 s moves it
      // to 8 s. A spurious wake-up just waits again.
      m_changed.wait_until(lock, m_last + m_limit);
    }
  });
}

HangWatch::~HangWatch() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_all();
  // Joined after the lock is released, because the watching thread needs the mutex to leave its
  // wait.
  m_thread.join();
}

void HangWatch::beat(const std::string& where) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_where = where;
  m_last = std::chrono::steady_clock::now();
  m_changed.notify_all();
}

bool HeldUpWorkQueue::isShuttingDown() const {
  // The qualified call reaches the base class; an unqualified one would call this override again
  // without end.
  if (Pelmo::RendererWorkQueue::isShuttingDown()) return true;
  // Held up until the shutdown is raised (for 10 s at most), then until it has woken the workers
  // that wait.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Pelmo::RendererWorkQueue::isShuttingDown()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return false;  // what the worker saw when it looked
}

}  // namespace pelmo_test
