# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, so
# std::thread and GoogleTest work). Used by scripts/build-windows.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(RW_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RW_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RW_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${RW_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${RW_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The C++ runtime goes into each program, so a test runs under Wine
# without the compiler's DLLs on its path.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
