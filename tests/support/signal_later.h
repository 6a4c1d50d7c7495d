#pragma once
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tarnwell::test {

// Sends `signal` to the thread that made it after `delay`, as a kill would
// reach a program blocked in a system call. When the test is still not done
// `rescueAfter` later (Done() not called), runs `rescue`, which unblocks the
// call the old way, so that a faulty build fails its test instead of hanging.
class SignalLater {
 public:
  SignalLater(int signal, std::chrono::milliseconds delay, std::function<void()> rescue = {},
              std::chrono::milliseconds rescueAfter = std::chrono::milliseconds(3000))
      : target_(pthread_self()), thread_([=, this] {
          std::unique_lock lock(mutex_);
          if (done_.wait_for(lock, delay, [&] { return finished_; })) return;
          pthread_kill(target_, signal);
          if (done_.wait_for(lock, rescueAfter, [&] { return finished_; })) return;
          if (rescue) rescue();
        }) {}
  ~SignalLater() {
    Done();
    thread_.join();
  }
  SignalLater(const SignalLater&) = delete;
  SignalLater& operator=(const SignalLater&) = delete;

  void Done() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    done_.notify_all();
  }

 private:
  pthread_t target_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace tarnwell::test
