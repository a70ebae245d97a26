// Clocks and stopwatches. The runtime reads time only through a Clock, so tests can drive it exactly.
#pragma once

#include <chrono>
#include <memory>

namespace rt {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double NowSeconds() const = 0;
};

class SteadyClock final : public Clock {
 public:
  double NowSeconds() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
 public:
  double NowSeconds() const override { return now_; }
  void Advance(double seconds) { now_ += seconds; }
  void Set(double seconds) { now_ = seconds; }

 private:
  double now_ = 0.0;
};

// Measures elapsed time on a clock; the clock must outlive the stopwatch.
class Stopwatch {
 public:
  explicit Stopwatch(const Clock& clock) : clock_(&clock) {}

  void Start() {
    if (running_) return;
    startedAt_ = clock_->NowSeconds();
    running_ = true;
  }
  void Stop() {
    if (!running_) return;
    accumulated_ += clock_->NowSeconds() - startedAt_;
    running_ = false;
  }
  void Reset() {
    accumulated_ = 0.0;
    running_ = false;
  }
  void Restart() {
    Reset();
    Start();
  }
  bool IsRunning() const { return running_; }
  double ElapsedSeconds() const { return accumulated_ + (running_ ? clock_->NowSeconds() - startedAt_ : 0.0); }
  double ElapsedMilliseconds() const { return ElapsedSeconds() * 1000.0; }

 private:
  const Clock* clock_;
  double startedAt_ = 0.0;
  double accumulated_ = 0.0;
  bool running_ = false;
};

}  // namespace rt
