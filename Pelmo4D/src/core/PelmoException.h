#pragma once
#include <exception>
#include <string>

namespace Pelmo {

// The engine's one exception type. Errors raised on the render thread are carried back to the
// calling thread and thrown there as a PelmoException with the same reason.
class PelmoException : public std::exception {
 public:
  explicit PelmoException(const std::string& reason);
  PelmoException(const PelmoException& other) = default;
  PelmoException& operator=(const PelmoException& other) = default;
  ~PelmoException() override;

  const std::string& getReason() const { return m_reason; }
  const char* what() const noexcept override;

 private:
  std::string m_reason;
};

}  // namespace Pelmo
