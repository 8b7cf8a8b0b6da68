# VANTOR_SANITIZE builds every target with AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/sanitize.sh configures a build folder of its own with it). An undefined-behaviour report
# ends the process, so a test that triggers one fails.
# The dynamic-type check (vptr) is left out: Debian's Cal3D library exports no type information
# for its classes, so code that the check instruments against them cannot link.
set(VANTOR_NO_VPTR_CHECK -fno-sanitize=vptr)
option(VANTOR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VANTOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer ${VANTOR_NO_VPTR_CHECK})
  add_link_options(-fsanitize=address,undefined)
endif()
