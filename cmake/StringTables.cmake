# The build's string tables, made from the one list in resources/strings.txt.
set(KS_STRINGS_SOURCE ${CMAKE_SOURCE_DIR}/resources/strings.txt)
set(KS_STRINGS_SCRIPT ${CMAKE_SOURCE_DIR}/cmake/GenerateStringTable.cmake)

# The Windows string table as a windres script.
function(ks_string_table_rc output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSTRINGS=${KS_STRINGS_SOURCE} -DVERSION=${PROJECT_VERSION} -DFORMAT=rc
            -DOUTPUT=${output} -P ${KS_STRINGS_SCRIPT}
    DEPENDS ${KS_STRINGS_SOURCE} ${KS_STRINGS_SCRIPT}
    COMMENT "Writing the Windows string table")
endfunction()

# The macOS strings table `table` as <folder>/<table>.strings.
function(ks_strings_table folder table)
  find_program(ICONV_PROGRAM iconv REQUIRED)
  add_custom_command(OUTPUT ${folder}/${table}.strings
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -DSTRINGS=${KS_STRINGS_SOURCE} -DVERSION=${PROJECT_VERSION} -DFORMAT=strings
            -DTABLE=${table} -DICONV=${ICONV_PROGRAM} -DOUTPUT=${folder}/${table}.strings -P ${KS_STRINGS_SCRIPT}
    DEPENDS ${KS_STRINGS_SOURCE} ${KS_STRINGS_SCRIPT}
    COMMENT "Writing the strings table ${table}")
endfunction()
