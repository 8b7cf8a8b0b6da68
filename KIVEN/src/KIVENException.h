#pragma once
#include <exception>
#include <string>

#include "Support/CopyPolicy.h"

namespace KIVEN {

// The player's exception: one reason text. Thrown by the player's host calls, the sign catalogue
// and the sentence readers for their own failures (engine failures they pass on keep the engine's
// own exception type unless a caller says otherwise).
class KIVENException : public std::exception {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(KIVENException);
  explicit KIVENException(const std::string& reason);
  ~KIVENException() override;

  const std::string& getReason() const { return reason; }
  const char* what() const noexcept override;

 private:
  std::string reason;
};

// The text of a caught error: the reason of the player's or the engine's exception, what() of
// any other standard exception, "Unknown" for anything else.
std::string reasonOf(const std::exception_ptr& error);

}  // namespace KIVEN
