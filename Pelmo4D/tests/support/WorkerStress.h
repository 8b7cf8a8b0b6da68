#pragma once
// Helpers for the tests that start and shut down the renderer's work queue under load: other
// threads that keep every processor busy, a watch that ends a test whose waits never end, and a
// work queue whose workers are held up where a loaded machine may hold them.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Support/CopyPolicy.h"
#include "threading/RendererWorkQueue.h"

namespace pelmo_test {

// As many busy threads as the process may run on processors (at least two), for the object's
// lifetime.
class CpuLoad {
 public:
  VANTOR_NO_COPY_NO_MOVE(CpuLoad);
  CpuLoad();
  ~CpuLoad();

 private:
  std::atomic<bool> m_stop{false};
  std::vector<std::thread> m_threads;
};

// Ends the process with status 1, naming what hung, when beat() has not been called for the
// given time (counted from the start): a wait that never ends fails its test at once instead of
// running into its time limit. For a test that runs in a process of its own.
class HangWatch {
 public:
  VANTOR_NO_COPY_NO_MOVE(HangWatch);
  HangWatch(std::string what, std::chrono::seconds limit);
  ~HangWatch();
  // The test has moved on; what() names where it is now.
  void beat(const std::string& where);

 private:
  const std::string m_what;
  const std::chrono::seconds m_limit;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::string m_where;
  std::chrono::steady_clock::time_point m_last;
  bool m_stop = false;
  std::thread m_thread;
};

// The engine's work queue whose workers, each time they find the queue running, are held up until
// its shutdown has been raised and has had time to wake the waiting workers: what a worker
// preempted between its look at the queue and its wait meets, the likelier the busier the
// machine. The workers then go on to wait for a request.
class HeldUpWorkQueue : public Pelmo::RendererWorkQueue {
 public:
  VANTOR_NO_COPY_NO_MOVE(HeldUpWorkQueue);
  HeldUpWorkQueue() : Pelmo::RendererWorkQueue("Root") {}
  bool isShuttingDown() const override;
};

}  // namespace pelmo_test
