# Warnings for the project's own targets only; dependency sources get their own flags.
add_library(veloran_warnings INTERFACE)
target_compile_options(veloran_warnings INTERFACE -Wall -Wextra)
