# Cross build of the Windows programs with Debian's MinGW-w64 (the POSIX
# thread model, for std::thread); the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Every program runs from a bare folder: no DLL of the compiler beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# pkg-config finds only Windows libraries: the static FFmpeg, libpng and zlib
# that scripts/windows_deps.sh builds (-DMOVIECHAIN_WINDOWS_DEPS=its prefix,
# which reelmake and reelplay need), else MinGW's own; never the host's.
# The compiler checks read this file again in the same process, without the
# prefix unless it is handed on: they leave a setting made alone.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MOVIECHAIN_WINDOWS_DEPS)
if(MOVIECHAIN_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${MOVIECHAIN_WINDOWS_DEPS})
  set(ENV{PKG_CONFIG_LIBDIR} ${MOVIECHAIN_WINDOWS_DEPS}/lib/pkgconfig)
elseif(NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
  set(ENV{PKG_CONFIG_LIBDIR} /usr/x86_64-w64-mingw32/lib/pkgconfig)
endif()
unset(ENV{PKG_CONFIG_PATH})
unset(ENV{PKG_CONFIG_SYSROOT_DIR})  # the .pc files name the prefix with its full path
