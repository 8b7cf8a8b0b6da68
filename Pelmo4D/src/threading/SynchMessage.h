#pragma once
#include <string>
#include "Support/CopyPolicy.h"

#include "Threads/Semaphore.h"

namespace Pelmo {

// A call carried to the render thread. It lives on the calling thread's stack: the caller hands it
// to the render thread (RenderThread::dispatch), then wait()s. The render thread execute()s it once
// and posts it; a render thread that stops or fails to start fail()s it instead, so no caller waits
// for ever.
class SynchMessage {
 public:
  // Queued by address: a copy would wait on a semaphore the render thread never posts.
  VANTOR_NO_COPY_NO_MOVE(SynchMessage);
  SynchMessage();
  virtual ~SynchMessage();

  // The body.
  virtual void run() = 0;

  // Runs the body, keeps the text of any error it throws (a PelmoException's reason, a standard
  // exception's what(), else "Unknown"), then releases the waiting caller.
  void execute();
  // Marks the call failed with the reason without running it and releases the waiting caller.
  void fail(const std::string& reason);
  // Blocks until the call has been executed or failed; then throws PelmoException with the error
  // text when it failed.
  void wait();

  bool hasFailed() const { return failed; }
  const std::string& getErrorMessage() const { return errorMessage; }

 private:
  bool failed;
  std::string errorMessage;
  platform::Semaphore semaphore;
};

}  // namespace Pelmo
