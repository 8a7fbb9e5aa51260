# qsfplay, the program, plays the camera maker's stream forwards over its
# change of files: every picture of the first file up to its last one is
# shown before the next file opens, in each window kind. The maker's decoder
# runs behind the frames handed over and a real window keeps its pictures in
# a list ahead of the display: the file must not change while they wait.
# The yardstick is the headless window, which shows each frame as it is
# handed over. Run with -DQSFGEN, -DQSFPLAY, -DDRIVE and -DWINDOWS
# (comma-separated window kinds of qsfplay to check: decode, qt).
string(REPLACE "," ";" windows "${WINDOWS}")
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/GeneratedHour.cmake)
generated_hour(5 --minutes 2 --fps 5 --size qcif)
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{QARN_AUDIO} null)

# The fifth camera (channel 4) records the maker's stream, in two files of
# two minutes; the play starts eight seconds before the first one ends.
file(GLOB recordings RELATIVE ${DRIVE}/QarnTech/Qarn/20240105 ${DRIVE}/QarnTech/Qarn/20240105/??????04.qsf)
list(SORT recordings)
list(GET recordings 0 first)
string(REGEX MATCH "^(..)(..)(..)" start ${first})
math(EXPR asked "${CMAKE_MATCH_1} * 3600 + ${CMAKE_MATCH_2} * 60 + ${CMAKE_MATCH_3} + 112")
math(EXPR hour "${asked} / 3600")
math(EXPR minute "${asked} / 60 % 60")
math(EXPR second "${asked} % 60")
foreach(part hour minute second)
  if(${part} LESS 10)
    set(${part} "0${${part}}")
  endif()
endforeach()
set(moment "${hour}:${minute}:${second}")

# The channel's pictures up to the file change, and whether the next file came.
function(play window out)
  execute_process(COMMAND ${QSFPLAY} 2024-01-05 ${moment} --channels 5 --seconds 14 --window ${window}
                  INPUT_FILE ${CMAKE_CURRENT_LIST_DIR}/QsfplayPasswords.txt
                  RESULT_VARIABLE played OUTPUT_VARIABLE lines ERROR_QUIET TIMEOUT 90)
  string(FIND "${lines}" "file 4 " change)
  if(NOT played EQUAL 0 OR change EQUAL -1)
    set(${out} "qsfplay gave ${played}, no file change:\n${lines}" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${lines}" 0 ${change} before)
  string(REGEX MATCHALL "picture 4 [0-9:.]+" pictures "${before}")
  set(${out} "${pictures}" PARENT_SCOPE)
endfunction()

play(headless expected)
list(LENGTH expected count)
if(count LESS 30)
  message(FATAL_ERROR "headless: ${count} pictures before the file change: ${expected}")
endif()
set(failures "")
foreach(window IN LISTS windows)
  play(${window} shown)
  if(NOT shown STREQUAL expected)
    list(LENGTH shown got)
    list(POP_BACK shown last)
    list(POP_BACK expected fileEnd)
    list(APPEND expected ${fileEnd})
    string(APPEND failures "${window}: ${got} of ${count} pictures before the file change, the last '${last}' "
                           "(the file's last: '${fileEnd}')\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "from ${moment}:\n${failures}")
endif()
