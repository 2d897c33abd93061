# Cross build for Windows x64 with Debian's mingw-w64 (the -posix compilers).
# The libraries we build ourselves come from the dependency cache (scripts/windows-deps), named by
# KESTRUNE_WIN_DEPS; libgcc, libstdc++ and winpthread are linked statically so that the
# deliverables need no DLL beyond the system's and the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KS_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KS_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KS_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KS_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${KS_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${KS_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# Passed on to try_compile projects.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KESTRUNE_WIN_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${KS_MINGW_TRIPLE})
if(KESTRUNE_WIN_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${KESTRUNE_WIN_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
