/*
 * Copies an error's reason into the exception that carries it.
 */
#include "core/PelmoException.h"

namespace Pelmo {

PelmoException::PelmoException(const std::string& reason) : m_reason(reason) {}

PelmoException::~PelmoException() = default;

// The pointer is valid only while this exception lives.
const char* PelmoException::what() const noexcept { return m_reason.c_str(); }

}  // namespace Pelmo
