/*
 * Hands a call's outcome across threads: the failure fields are written before the post and read
 * after the wait, so the semaphore alone orders access to them.
 */
#include "threading/SynchMessage.h"

#include <exception>

#include "core/PelmoException.h"

namespace Pelmo {

SynchMessage::SynchMessage() : failed(false), semaphore(0) {}

SynchMessage::~SynchMessage() = default;

void SynchMessage::execute() {
  try {
    run();
  } catch (const PelmoException& e) {
    failed = true;
    errorMessage = e.getReason();
  } catch (const std::exception& e) {
    failed = true;
    errorMessage = e.what();
  } catch (...) {
    failed = true;
    errorMessage = "Unknown";
  }
  // Comes last: the woken caller may destroy the message at once.
  semaphore.post();
}

void SynchMessage::fail(const std::string& reason) {
  failed = true;
  errorMessage = reason;
  semaphore.post();
}

void SynchMessage::wait() {
  semaphore.wait();
  if (failed) throw PelmoException(errorMessage);
}

}  // namespace Pelmo
