# Windows x86, 32-bit (the win32 preset). SSE2 arithmetic, as every 32-bit
# Windows host CPU has it, so that the x86 module computes with the same
# double precision as the x64 one (not the x87 unit's extended precision); the
# stack is realigned where SSE needs it, since 32-bit hosts only keep 4 bytes.
set(TP_MINGW_ARCH i686)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
