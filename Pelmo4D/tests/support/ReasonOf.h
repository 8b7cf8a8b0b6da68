#pragma once
#include <functional>
#include <string>

#include "core/PelmoException.h"

namespace pelmo_test {

// The reason of the PelmoException that the call throws, or "<nothing thrown>".
inline std::string reasonOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Pelmo::PelmoException& e) {
    return e.getReason();
  }
  return "<nothing thrown>";
}

}  // namespace pelmo_test
