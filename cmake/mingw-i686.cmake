# Cross-build for the host's platform: 32-bit Windows with Debian's mingw-w64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Scalar SSE2 arithmetic, as on x86-64: i686's default x87 code keeps intermediates in 80 bits
# and rounds them to double only when it stores them, which moves the truncations that the
# byte tables are built on. With SSE2 every operation rounds to double at once
# (FLT_EVAL_METHOD 0), so the module computes the same bits as the Linux one. The mingw preset
# sets the same flags in the cache, so that build folders configured before them get them too.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
