# Options every target of the project builds with; each target links this.
add_library(palbrex_build_options INTERFACE)
# The interpolation's rounding is defined on separately rounded double
# operations: no contraction into fused multiply-adds, no fast-math.
target_compile_options(palbrex_build_options INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -ffp-contract=off -fno-fast-math>)
if(PALBREX_FUZZ)
  target_compile_options(palbrex_build_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(palbrex_build_options INTERFACE -fsanitize=address,undefined)
endif()
if(PALBREX_SANITIZE)
  target_compile_options(palbrex_build_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(palbrex_build_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
