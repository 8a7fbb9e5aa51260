# enhance says why for every input it cannot use, exits 1 and writes no
# picture: a missing file, a folder, a file too small to be a recording
# (the skin's text), a recording cut short inside its header or before its
# first pictures, bytes that are no recording, and a --picture that is
# missing or no PNG. Run with -DQSFGEN, -DENHANCE and -DDRIVE.
include(${CMAKE_CURRENT_LIST_DIR}/../support/GeneratedHour.cmake)
generated_hour(1)

file(GLOB recordings ${DRIVE}/QarnTech/Qarn/20240105/*.qsf)
list(SORT recordings)
list(GET recordings 0 recording)
get_filename_component(name ${recording} NAME)
string(REGEX REPLACE "^(..)(..)(..).*" "\\1:\\2:\\3" start ${name})

# Files cut from the recording's start, and bytes that are no recording.
foreach(bytes 1000 1001 5000)
  execute_process(COMMAND head -c ${bytes} ${recording} OUTPUT_FILE ${DRIVE}/cut${bytes}.qsf)
endforeach()
string(REPEAT "no recording here " 4000 noise)
file(WRITE ${DRIVE}/noise.qsf "${noise}")
file(MAKE_DIRECTORY ${DRIVE}/folder.qsf)

# input (a recording, or "picture:" and a file) | what stderr says
set(cases
  "${DRIVE}/missing.qsf|there is no file .*missing\\.qsf"
  "${DRIVE}/folder.qsf|folder\\.qsf is a folder, not a file"
  "${DRIVE}/cut1000.qsf|This is not a recording file\\."
  "${DRIVE}/cut1001.qsf|cannot be read: the file is cut short or damaged"
  "${DRIVE}/cut5000.qsf|cannot be read: the file is cut short or damaged"
  "${DRIVE}/noise.qsf|Cannot find the file\\."
  "picture:${DRIVE}/missing.png|there is no file .*missing\\.png"
  "picture:${DRIVE}/noise.qsf|noise\\.qsf is no picture")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 input)
  list(GET fields 1 said)
  math(EXPR index "${index} + 1")
  set(out ${DRIVE}/../out-${index})
  file(REMOVE_RECURSE ${out})
  if(input MATCHES "^picture:(.*)$")
    set(command ${ENHANCE} --picture ${CMAKE_MATCH_1} --out ${out})
  else()
    set(command ${ENHANCE} ${input} --time ${start} --out ${out})
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
  file(GLOB pictures ${out}/*.png)
  list(LENGTH pictures count)
  if(NOT result EQUAL 1 OR NOT count EQUAL 0 OR NOT errors MATCHES "enhance: [^\n]*${said}")
    message(FATAL_ERROR "${input}: status ${result}, ${count} pictures:\n${printed}${errors}")
  endif()
endforeach()

# The whole recording still gives its pictures.
execute_process(COMMAND ${ENHANCE} ${recording} --time ${start} --out ${DRIVE}/../out-whole
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
file(GLOB pictures ${DRIVE}/../out-whole/*.png)
list(LENGTH pictures count)
if(NOT result EQUAL 0 OR NOT count EQUAL 17)
  message(FATAL_ERROR "the whole recording gave ${result}, ${count} pictures:\n${errors}")
endif()
