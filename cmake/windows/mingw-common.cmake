# Cross-build for Windows with Debian's mingw-w64 (the POSIX-threads compilers),
# over the static cairo stack that cmake/windows/cairo-stack.sh builds into
# build/win-deps/<arch>. Included by mingw-x86_64.cmake and mingw-i686.cmake,
# which set TP_MINGW_ARCH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TP_MINGW_ARCH})
set(TP_MINGW_HOST ${TP_MINGW_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${TP_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TP_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${TP_MINGW_HOST}-windres)

get_filename_component(TP_WIN_DEPS "${CMAKE_CURRENT_LIST_DIR}/../../build/win-deps/${TP_MINGW_ARCH}" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH ${TP_WIN_DEPS} /usr/${TP_MINGW_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees the cairo stack only, never the build machine's libraries.
set(ENV{PKG_CONFIG_LIBDIR} ${TP_WIN_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Everything static: the modules and programs need no DLL beyond the system's.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under wine (cmake/windows/wine-run.sh), each build its own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
