# Project warnings for our own targets; third-party headers come in as SYSTEM includes.
# VANTOR_WERROR turns every warning into an error; the CI build sets it.
option(VANTOR_WERROR "Treat warnings as errors" OFF)
function(vantor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wshadow
                                           -Wnon-virtual-dtor)
  if(VANTOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
