# Cross-build for 64-bit Windows with MinGW-w64. The -posix compilers have the posix thread
# model (std::thread, std::mutex); -static links the C++ runtime and winpthreads into each
# binary, so that the DLL imports only system DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZEK_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZEK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZEK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZEK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# A host's own prefixes (CMAKE_PREFIX_PATH, as a native build names them) are searched as they
# stand: a search path below one of the roots is not moved under the sysroot.
set(ZEK_HOST_PREFIXES ${CMAKE_PREFIX_PATH})
if(DEFINED ENV{CMAKE_PREFIX_PATH})
    string(REPLACE ":" ";" environment_prefixes "$ENV{CMAKE_PREFIX_PATH}")
    list(APPEND ZEK_HOST_PREFIXES ${environment_prefixes})
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${ZEK_HOST_PREFIXES})

set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
