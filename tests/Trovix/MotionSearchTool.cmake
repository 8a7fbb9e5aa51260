# motionsearch over a small generated day: the day's files in order, a
# search that finds the sample's moving scene, and status 1 for a day
# without recordings. Run with -DQSFGEN, -DMOTIONSEARCH and -DDRIVE.
file(REMOVE_RECURSE ${DRIVE})
execute_process(COMMAND ${QSFGEN} --drive ${DRIVE} --cameras 2 --hours 1 --minutes 2 --threads 2
                RESULT_VARIABLE generated OUTPUT_QUIET)
if(NOT generated EQUAL 0)
  message(FATAL_ERROR "qsfgen failed: ${generated}")
endif()
set(ENV{QARN_DRIVES} "C=${DRIVE}/../C;D=${DRIVE}")
file(MAKE_DIRECTORY ${DRIVE}/../C)

execute_process(COMMAND ${MOTIONSEARCH} --drive D --date 20240105 --channel 0 --list
                RESULT_VARIABLE listed OUTPUT_VARIABLE list)
string(REGEX MATCHALL "[0-9]+\t[0-9]+\n" spans "${list}")
list(LENGTH spans count)
if(NOT listed EQUAL 0 OR count LESS 2)
  message(FATAL_ERROR "--list gave ${listed}:\n${list}")
endif()
set(previous -1)
foreach(span IN LISTS spans)
  string(REGEX REPLACE "\t.*" "" start "${span}")
  if(start LESS_EQUAL previous)
    message(FATAL_ERROR "files out of order:\n${list}")
  endif()
  set(previous ${start})
endforeach()

execute_process(COMMAND ${MOTIONSEARCH} --drive D --date 20240105 --channel 0 --area 0,0,320,240
                RESULT_VARIABLE searched OUTPUT_VARIABLE rows ERROR_QUIET)
if(NOT searched EQUAL 0 OR NOT rows MATCHES "^[0-9][0-9] : [0-9][0-9] : [0-9][0-9]\t[0-9][0-9] : [0-9][0-9] : [0-9][0-9]\t[^\t]*\t[0-9]+\t[0-9]+\n")
  message(FATAL_ERROR "search gave ${searched}:\n${rows}")
endif()

execute_process(COMMAND ${MOTIONSEARCH} --drive D --date 20240106 --channel 0 --area 0,0,320,240
                RESULT_VARIABLE empty OUTPUT_VARIABLE nothing ERROR_VARIABLE said)
if(NOT empty EQUAL 1 OR NOT nothing STREQUAL "" OR said STREQUAL "")
  message(FATAL_ERROR "a day without recordings gave ${empty}: ${nothing} / ${said}")
endif()
