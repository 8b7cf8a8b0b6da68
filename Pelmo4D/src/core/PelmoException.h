#pragma once
#include <exception>
#include <string>
#include "Support/CopyPolicy.h"

namespace Pelmo {

// The engine's one exception type. Errors raised on the render thread are carried back to the
// calling thread and thrown there as a PelmoException with the same reason.
class PelmoException : public std::exception {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(PelmoException);
  explicit PelmoException(const std::string& reason);

  ~PelmoException() override;

  const std::string& getReason() const { return m_reason; }
  const char* what() const noexcept override;

 private:
  std::string m_reason;
};

}  // namespace Pelmo
