# Warnings for the project's own targets only; dependency sources get their own flags.
add_library(veloran_warnings INTERFACE)
target_compile_options(veloran_warnings INTERFACE -Wall -Wextra
  # clang's -Wall also flags a function of a base's name with other
  # parameters; the views add such overloads on purpose (a text slot beside
  # the drawable's text), and g++'s -Wall keeps them, so both agree here.
  $<$<CXX_COMPILER_ID:Clang>:-Wno-overloaded-virtual>)
