#pragma once
// Timed routines: C++20 coroutines that `co_await` a wait. A routine belongs to the behaviour that
// started it and ends when that behaviour's object is destroyed (or its scene unloads).
//
//   eng::Routine Blink() {
//     for (;;) { co_await eng::WaitSeconds{0.5f}; toggle(); }
//   }
//   startRoutine(Blink());
//
// Starting a routine runs it at once up to its first wait.
#include <cstdint>
#include <exception>
#include <utility>

#include "eng/coro.h"

namespace eng {

enum class WaitKind : uint8_t {
  None,         // runnable now
  GameSeconds,  // until game time reaches `until` (stops while the time scale is 0)
  RealSeconds,  // until unscaled time reaches `until`
  Frame,        // the routine pass of the next frame
  FixedStep,    // after the next fixed step's physics
  EndOfFrame,   // after the current frame has been drawn
};

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;
  uint64_t frame = 0;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    std::exception_ptr error;
    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  explicit operator bool() const { return bool(h_); }
  Handle release() { return std::exchange(h_, {}); }

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_{};
};

namespace detail {
double nowGameTime();
double nowRealTime();
uint64_t nowFrame();
}  // namespace detail

// Waits seconds of game time (scaled; does not advance while the time scale is 0).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitKind::GameSeconds, detail::nowGameTime() + double(seconds), 0};
  }
  void await_resume() const noexcept {}
};

// Waits seconds of unscaled time.
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitKind::RealSeconds, detail::nowRealTime() + double(seconds), 0};
  }
  void await_resume() const noexcept {}
};

// Waits until the routine pass of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitKind::Frame, 0, detail::nowFrame()};
  }
  void await_resume() const noexcept {}
};

// Waits until the next fixed step has run its physics.
struct NextFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitKind::FixedStep, 0, 0};
  }
  void await_resume() const noexcept {}
};

// Waits until the current frame has been drawn (for screen captures).
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitKind::EndOfFrame, 0, 0};
  }
  void await_resume() const noexcept {}
};

}  // namespace eng
