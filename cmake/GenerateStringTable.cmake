# Writes one string table of the build from resources/strings.txt ("id<TAB>table<TAB>text"):
#   cmake -DSTRINGS=<strings.txt> -DVERSION=<x.y.z> -DFORMAT=rc -DOUTPUT=<file.rc> -P GenerateStringTable.cmake
#     the Windows string table, every line, as a windres script in UTF-8;
#   cmake -DSTRINGS=... -DVERSION=... -DFORMAT=strings -DTABLE=<name> -DICONV=<iconv> -DOUTPUT=<file.strings> -P ...
#     one macOS strings table, the lines of TABLE, in UTF-16 with a byte-order mark.
cmake_minimum_required(VERSION 3.25)

foreach(required STRINGS VERSION FORMAT OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "GenerateStringTable: ${required} is not set")
  endif()
endforeach()

set(PROJECT_VERSION ${VERSION})
file(STRINGS "${STRINGS}" lines ENCODING UTF-8)
set(body "")
foreach(line IN LISTS lines)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([0-9]+)\t([A-Za-z]+)\t(.*)$")
    message(FATAL_ERROR "${STRINGS}: not \"id<TAB>table<TAB>text\": ${line}")
  endif()
  set(id ${CMAKE_MATCH_1})
  set(table ${CMAKE_MATCH_2})
  string(CONFIGURE "${CMAKE_MATCH_3}" text @ONLY)
  if(id GREATER 65535)
    message(FATAL_ERROR "${STRINGS}: id ${id} is not a resource id")
  endif()
  if(FORMAT STREQUAL "rc")
    # the same escapes, but a quote is doubled
    string(REPLACE "\\\"" "\"\"" text "${text}")
    string(APPEND body "    ${id}, \"${text}\"\n")
  elseif(table STREQUAL TABLE)
    string(APPEND body "\"${id}\" = \"${text}\";\n")
  endif()
endforeach()

if(FORMAT STREQUAL "rc")
  file(WRITE "${OUTPUT}" "#pragma code_page(65001)\nSTRINGTABLE\nBEGIN\n${body}END\n")
elseif(FORMAT STREQUAL "strings")
  file(WRITE "${OUTPUT}.utf8" "${body}")
  execute_process(COMMAND "${ICONV}" -f UTF-8 -t UTF-16 INPUT_FILE "${OUTPUT}.utf8" OUTPUT_FILE "${OUTPUT}"
                  RESULT_VARIABLE failed)
  file(REMOVE "${OUTPUT}.utf8")
  if(failed)
    message(FATAL_ERROR "GenerateStringTable: ${ICONV} could not write ${OUTPUT}")
  endif()
else()
  message(FATAL_ERROR "GenerateStringTable: unknown FORMAT ${FORMAT}")
endif()
