# The Windows build's libraries come from the dependency cache, which scripts/windows-deps fills
# once (minutes) and then only names. Programs, DLLs and the plug-in share one folder, as they
# would beside the host; tests run under wine with the build's own prefix.
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/windows-deps
                OUTPUT_VARIABLE KESTRUNE_WIN_DEPS OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "scripts/windows-deps failed")
endif()
message(STATUS "Windows dependencies: ${KESTRUNE_WIN_DEPS}")
list(PREPEND CMAKE_FIND_ROOT_PATH ${KESTRUNE_WIN_DEPS})
set(Boost_USE_STATIC_LIBS ON)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

set(KESTRUNE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run ${KESTRUNE_WINEPREFIX})

# Header-only libraries are Debian's own headers (the host's /usr/include cannot be searched
# whole by the cross compiler).
set(KS_DEBIAN_HEADERS ${CMAKE_BINARY_DIR}/debian-headers)
foreach(folder utf8cpp stb)
  if(EXISTS /usr/include/${folder} AND NOT EXISTS ${KS_DEBIAN_HEADERS}/${folder})
    file(MAKE_DIRECTORY ${KS_DEBIAN_HEADERS})
    file(CREATE_LINK /usr/include/${folder} ${KS_DEBIAN_HEADERS}/${folder} SYMBOLIC)
  endif()
endforeach()
include_directories(SYSTEM ${KS_DEBIAN_HEADERS})
