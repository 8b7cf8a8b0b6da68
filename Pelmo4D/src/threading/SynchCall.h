#pragma once
#include "Support/CopyPolicy.h"
// The one mechanism behind every thread-safe (TS) twin: the twin wraps the plain call in a lambda
// that captures the caller's arguments by reference, and callOnRenderThread runs it on the render
// thread (at once when the caller already is the render thread), waits for it and hands back its
// result or rethrows its error as a PelmoException. Nothing is copied or allocated but the queue
// entry.
#include <optional>
#include <type_traits>
#include <utility>

#include "threading/RenderThread.h"
#include "threading/SynchMessage.h"

namespace Pelmo {

template <typename Body>
class SynchCall final : public SynchMessage {
 public:
  // Queued by address: a copy would wait on a semaphore the render thread never posts.
  VANTOR_NO_COPY_NO_MOVE(SynchCall);
  using Result = std::decay_t<std::invoke_result_t<Body&>>;

  explicit SynchCall(Body& body_) : body(body_) {}

  void run() override {
    if constexpr (std::is_void_v<Result>)
      body();
    else
      result.emplace(body());
  }

  Result takeResult() {
    if constexpr (!std::is_void_v<Result>) return std::move(*result);
  }

 private:
  Body& body;
  // The one result of the body's own type stands in for a result field per type (intResult,
  // floatResult, boolResult, ulongResult, stringResult, pointerResult); the body captures the
  // object it is called on, mutable or const, in place of target and constTarget fields.
  std::optional<std::conditional_t<std::is_void_v<Result>, char, Result>> result;
};

template <typename Body>
auto callOnRenderThread(RenderThread& thread, Body&& body) {
  SynchCall<std::remove_reference_t<Body>> message(body);
  thread.dispatch(&message);
  message.wait();
  return message.takeResult();
}

}  // namespace Pelmo
