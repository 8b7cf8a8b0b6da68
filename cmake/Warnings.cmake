# Project warnings for our own targets; third-party headers come in as SYSTEM includes.
function(vantor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
