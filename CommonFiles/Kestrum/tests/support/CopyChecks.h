#pragma once
// Compile-time checks of the copy policy of the simulation core's classes.
#include <type_traits>

namespace kestrumtest {

// True when none of the classes can be copied or moved, by construction or by assignment.
template <class... T>
constexpr bool kNeitherCopiedNorMoved = ((!std::is_copy_constructible_v<T> &&
                                          !std::is_copy_assignable_v<T> &&
                                          !std::is_move_constructible_v<T> &&
                                          !std::is_move_assignable_v<T>)&&...);

}  // namespace kestrumtest
