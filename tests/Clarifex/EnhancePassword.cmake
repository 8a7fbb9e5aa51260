# enhance on the protected camera of a generated archive: the right
# password writes the previews and the filtered pictures; a wrong one is
# refused with the skin text, and none asks for the option; the trace goes
# to the log, and an --out that cannot be made is said. A time the
# recording cannot give (outside it, or inside a damaged stretch) is refused
# with no pictures written. Run with -DQSFGEN, -DENHANCE and -DDRIVE.
cmake_policy(SET CMP0007 NEW) # the case table has empty fields
include(${CMAKE_CURRENT_LIST_DIR}/../support/GeneratedHour.cmake)
generated_hour(3)

# The third camera's first recording; its name starts with its start time.
file(GLOB protected ${DRIVE}/QarnTech/Qarn/20240105/??????02.qsf)
list(SORT protected)
list(GET protected 0 recording)
get_filename_component(name ${recording} NAME)
string(REGEX REPLACE "^(..)(..)(..).*" "\\1:\\2:\\3" start ${name})

# password | exit status | what stderr says | whether preview0.png is written
set(cases
  "1234|0||1"
  "4321|1|enhance: The password is wrong\\.|0"
  "|1|give its --password|0")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 password)
  list(GET fields 1 status)
  list(GET fields 2 said)
  list(GET fields 3 written)
  set(out ${DRIVE}/../enhanced-${password})
  file(REMOVE_RECURSE ${out})
  file(MAKE_DIRECTORY ${out})
  set(command ${ENHANCE} ${recording} --time ${start} --out ${out})
  if(NOT password STREQUAL "")
    list(APPEND command --password ${password})
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(EXISTS ${out}/preview0.png AND EXISTS ${out}/Median.png)
    set(wrote 1)
  else()
    set(wrote 0)
  endif()
  if(NOT result EQUAL status OR NOT wrote EQUAL written OR NOT errors MATCHES "${said}")
    message(FATAL_ERROR "password '${password}': status ${result}, pictures ${wrote}:\n${errors}")
  endif()
endforeach()

# The core's trace goes to the log, not to the tool's messages.
execute_process(COMMAND ${ENHANCE} ${recording} --time ${start} --out ${DRIVE}/../enhanced-trace --password 1234
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR errors MATCHES "Clarifex  :")
  message(FATAL_ERROR "a good run said: ${result}\n${errors}")
endif()

# An --out that cannot be made or written is said, with status 1.
file(WRITE ${DRIVE}/../a-file "x")
execute_process(COMMAND ${ENHANCE} ${recording} --time ${start} --out ${DRIVE}/../a-file/out --password 1234
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 1 OR NOT errors MATCHES "cannot make the folder")
  message(FATAL_ERROR "an --out under a file gave ${result}:\n${errors}")
endif()

# Times outside the recording, and inside a damaged stretch of it, are
# refused with a reason and no pictures; a time after the damage is taken
# and the picture taken is named.
file(GLOB plain ${DRIVE}/QarnTech/Qarn/20240105/??????00.qsf)
list(SORT plain)
list(GET plain 0 damaged)
get_filename_component(name ${damaged} NAME)
string(REGEX REPLACE "^(..)(..)(..).*" "\\1:\\2:\\3" first ${name})
file(SIZE ${damaged} size)
math(EXPR middle "${size} / 2")
execute_process(COMMAND sh -c "head -c 65536 /dev/zero | tr '\\000' '\\245' | \
dd of='${damaged}' bs=65536 seek=${middle} oflag=seek_bytes conv=notrunc status=none"
                RESULT_VARIABLE written)
if(NOT written EQUAL 0)
  message(FATAL_ERROR "could not damage ${damaged}")
endif()
# The one-minute file's middle sixth is damaged.
string(REGEX REPLACE "^(..):(..):(..)$" "\\1;\\2;\\3" parts ${first})
list(GET parts 0 hour)
list(GET parts 1 minute)
list(GET parts 2 second)
math(EXPR startSeconds "${hour} * 3600 + ${minute} * 60 + ${second}")
function(clock seconds out)
  math(EXPR h "${seconds} / 3600")
  math(EXPR m "${seconds} / 60 % 60")
  math(EXPR s "${seconds} % 60")
  foreach(v h m s)
    if(${${v}} LESS 10)
      set(${v} "0${${v}}")
    endif()
  endforeach()
  set(${out} "${h}:${m}:${s}" PARENT_SCOPE)
endfunction()
math(EXPR before "${startSeconds} - 60")
math(EXPR inside "${startSeconds} + 31")
math(EXPR after "${startSeconds} + 50")
math(EXPR past "${startSeconds} + 600")
clock(${before} before)
clock(${inside} inside)
clock(${after} after)
clock(${past} past)
# time | exit status | what stdout or stderr says
foreach(case "${before}|1|lies outside the recording" "${past}|1|lies outside the recording"
             "${inside}|1|no picture of the recording could be decoded" "${after}|0|picture ${after}\\.")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 time)
  list(GET fields 1 status)
  list(GET fields 2 said)
  set(out ${DRIVE}/../enhanced-at-${time})
  file(REMOVE_RECURSE ${out})
  execute_process(COMMAND ${ENHANCE} ${damaged} --time ${time} --out ${out}
                  RESULT_VARIABLE result OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
  file(GLOB pictures ${out}/*.png)
  list(LENGTH pictures count)
  if(status EQUAL 0)
    set(expected 17)
  else()
    set(expected 0)
  endif()
  if(NOT result EQUAL status OR NOT count EQUAL expected OR NOT "${printed}${errors}" MATCHES "${said}")
    message(FATAL_ERROR "--time ${time} gave ${result}, ${count} pictures:\n${printed}${errors}")
  endif()
endforeach()
