# Cross-compilation to 64-bit Windows with Debian's mingw-w64 (posix threads, for
# std::thread and std::mutex). Used by scripts/build-windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZEPHAL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZEPHAL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEPHAL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZEPHAL_MINGW}-windres)

# Libraries and headers come from the mingw sysroot only: never /usr/include,
# whose glibc headers would be taken for Windows ones.
set(CMAKE_FIND_ROOT_PATH /usr/${ZEPHAL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained executable each: no libstdc++, libgcc or winpthread DLL to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test executables run under Wine (scripts/test-windows).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
