# No file of Source/ or platform/ includes another by a relative path: "../Files/KSTemporaryNames.h"
# finds a file of any floor, whatever the include path of its own floor allows.
#   include(RelativeIncludes)     gives ks_include_checked_files (the files looked at)
#   cmake -DTOP=<source folder> -DSTAMP=<file> -P RelativeIncludes.cmake
#                                 fails naming each offence; touches STAMP otherwise

# The files of `top` whose includes are looked at, into `out`.
function(ks_include_checked_files top out)
  set(refresh "")
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(refresh CONFIGURE_DEPENDS)
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${refresh}
       ${top}/Source/*.h ${top}/Source/*.cpp ${top}/Source/*.def
       ${top}/platform/*.h ${top}/platform/*.cpp ${top}/platform/*.mm ${top}/platform/*.def)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  ks_include_checked_files(${TOP} files)
  set(offences "")
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*(include|import)[ \t]*[\"<]([^\">]*/)?\\.\\./")
    file(RELATIVE_PATH name ${TOP} ${file})
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      string(APPEND offences "\n  ${name}: ${line}")
    endforeach()
  endforeach()
  if(offences)
    message(FATAL_ERROR "Includes by a relative path pass by the floors of Source/; include by bare "
                        "file name, from a floor below (README, Layout):${offences}")
  endif()
  file(TOUCH ${STAMP})
endif()
