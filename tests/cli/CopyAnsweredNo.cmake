# kestrune-host --dialog-answer No: a copy over an existing file, refused by the user, in a
# temporary folder of its own. Run with -DHOST=<kestrune-host> [-DEMULATOR=<wine-run;prefix>].
string(RANDOM LENGTH 12 suffix)
set(folder "/tmp/kestrune-cli-copy-${suffix}")
file(MAKE_DIRECTORY "${folder}")
file(WRITE "${folder}/new.txt" "new")
file(WRITE "${folder}/old.txt" "old")
set(native "${folder}")
if(EMULATOR)
  set(native "Z:${folder}")  # the Unix folder as wine names it
endif()
execute_process(COMMAND ${EMULATOR} ${HOST} --dialog-answer No Kestr_Copy "${native}/new.txt" "${native}/old.txt" replaceAsk
                OUTPUT_VARIABLE output ERROR_QUIET)
file(READ "${folder}/old.txt" kept)
file(REMOVE_RECURSE "${folder}")
message("${output}")
if(NOT kept STREQUAL "old")
  message(FATAL_ERROR "the refused copy replaced the file")
endif()
