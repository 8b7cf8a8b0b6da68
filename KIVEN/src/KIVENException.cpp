#include "KIVENException.h"

namespace KIVEN {

KIVENException::KIVENException(const std::string& text) : reason(text) {}

KIVENException::~KIVENException() = default;

const char* KIVENException::what() const noexcept { return reason.c_str(); }

}  // namespace KIVEN
