# Cross build for 64-bit Windows with the MinGW-w64 compilers of the posix
# threads variant (std::thread and friends need it). The program is linked
# statically, so palbrex.exe runs on a bare Windows without extra DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PALBREX_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PALBREX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PALBREX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PALBREX_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PALBREX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Test programs built for Windows run under wine on the build machine.
find_program(PALBREX_WINE wine)
if(PALBREX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PALBREX_WINE})
endif()
