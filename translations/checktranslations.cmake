# Fails when the translation TS is not complete for the sources that
# PROJECT names (translations/CMakeLists.txt): lupdate, run with
# OPTIONS over a copy of TS in WORK, marks a text of the sources that TS
# lacks or has not translated "unfinished", and one TS has that the sources
# no longer do "vanished". Touches STAMP when there is neither.
include(${PROJECT})

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${TS} NAME)
set(copy ${WORK}/${name})
file(COPY_FILE ${TS} ${copy})

function(json_array out)
  set(quoted)
  foreach(item IN LISTS ARGN)
    list(APPEND quoted "\"${item}\"")
  endforeach()
  list(JOIN quoted ", " joined)
  set(${out} "[${joined}]" PARENT_SCOPE)
endfunction()
json_array(sources ${lupdate_sources})
json_array(includes ${lupdate_include_paths})
json_array(translations ${copy})
file(WRITE ${WORK}/project.json
  "{\"projectFile\": \"${lupdate_project_file}\", \"includePaths\": ${includes}, "
  "\"sources\": ${sources}, \"translations\": ${translations}}\n")

execute_process(COMMAND ${LUPDATE} -silent -project ${WORK}/project.json ${OPTIONS}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${status})")
endif()

file(READ ${copy} text)
# One message per match: its source and how its translation stands.
string(REGEX MATCHALL "<source>[^<]*</source>[^<]*(<comment>[^<]*</comment>[^<]*)?(<extracomment>[^<]*</extracomment>[^<]*)?<translation type=\"(unfinished|vanished|obsolete)\""
       faults "${text}")
if(faults)
  list(LENGTH faults count)
  set(report "")
  foreach(fault IN LISTS faults)
    string(REGEX REPLACE "<source>([^<]*)</source>.*type=\"([a-z]+)\"" "  \\2: \\1" line "${fault}")
    string(APPEND report "${line}\n")
  endforeach()
  message(FATAL_ERROR "${count} text(s) without their English in ${TS}:\n${report}"
                      "Run `cmake --build <build> --target update_translations`, then translate them "
                      "(linguist, or edit the .ts).")
endif()
file(TOUCH ${STAMP})
