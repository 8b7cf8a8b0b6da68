/*
 * Carries a failure's reason text and turns a caught exception of whatever type into such a text.
 */
#include "KIVENException.h"

#include "core/PelmoException.h"

namespace KIVEN {

KIVENException::KIVENException(const std::string& text) : reason(text) {}

KIVENException::~KIVENException() = default;

const char* KIVENException::what() const noexcept { return reason.c_str(); }

// The pointer must hold an exception: rethrowing it, which sorts it by type, is undefined for
// null.
std::string reasonOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const KIVENException& e) {
    return e.getReason();
  } catch (const Pelmo::PelmoException& e) {
    return e.getReason();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown";
  }
}

}  // namespace KIVEN
