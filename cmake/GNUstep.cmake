# Objective-C++ on GNUstep: clang-14 with the GCC runtime's headers and the blocks runtime.
find_program(GNUSTEP_CONFIG gnustep-config REQUIRED)
execute_process(COMMAND ${GNUSTEP_CONFIG} --objc-flags OUTPUT_VARIABLE _gs_objc_flags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${GNUSTEP_CONFIG} --gui-libs OUTPUT_VARIABLE _gs_gui_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND gcc -print-file-name=include OUTPUT_VARIABLE _gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)

separate_arguments(_gs_objc_flags UNIX_COMMAND "${_gs_objc_flags}")
separate_arguments(_gs_gui_libs UNIX_COMMAND "${_gs_gui_libs}")
# keep what names headers and definitions; the rest (warnings, -MMD, -g -O2) is the build's own choice
# (GNUstep's headers and the runtime's are system headers: our warnings are not theirs)
set(GNUSTEP_OBJC_FLAGS "")
foreach(flag IN LISTS _gs_objc_flags)
  if(flag MATCHES "^-I(.+)" AND NOT flag STREQUAL "-I.")
    list(APPEND GNUSTEP_OBJC_FLAGS "SHELL:-isystem ${CMAKE_MATCH_1}")
  elseif(flag MATCHES "^-(D|f)")
    list(APPEND GNUSTEP_OBJC_FLAGS ${flag})
  endif()
endforeach()
list(APPEND GNUSTEP_OBJC_FLAGS -fobjc-runtime=gcc -fblocks
     -I${CMAKE_SOURCE_DIR}/platform/macos/gnustep/include "SHELL:-isystem ${_gcc_include}" -Wno-deprecated-declarations)
# the declarations of what a Mac has and our stand-ins add, ahead of every Objective-C++ file
list(APPEND GNUSTEP_OBJC_FLAGS "SHELL:-include ${CMAKE_SOURCE_DIR}/platform/macos/gnustep/KSGNUstepAdditions.h")

set(GNUSTEP_LIBS "")
foreach(flag IN LISTS _gs_gui_libs)
  if(flag MATCHES "^-(l|L)")
    list(APPEND GNUSTEP_LIBS ${flag})
  endif()
endforeach()
list(APPEND GNUSTEP_LIBS -lBlocksRuntime)
