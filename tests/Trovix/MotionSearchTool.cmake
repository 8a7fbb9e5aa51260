# motionsearch over a small generated day: the day's files in order, a
# search that finds the sample's moving scene, status 1 for a day without
# recordings, a protected camera without its password, and a drive that is
# not there; status 2 and the reason for every value out of its range.
# Run with -DQSFGEN, -DMOTIONSEARCH and -DDRIVE.
file(REMOVE_RECURSE ${DRIVE})
execute_process(COMMAND ${QSFGEN} --drive ${DRIVE} --cameras 3 --hours 1 --minutes 2 --threads 2
                RESULT_VARIABLE generated OUTPUT_QUIET)
if(NOT generated EQUAL 0)
  message(FATAL_ERROR "qsfgen failed: ${generated}")
endif()
set(ENV{QARN_DRIVES} "C=${DRIVE}/../C;D=${DRIVE}")
file(MAKE_DIRECTORY ${DRIVE}/../C)

execute_process(COMMAND ${MOTIONSEARCH} --drive D --date 20240105 --channel 1 --list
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

execute_process(COMMAND ${MOTIONSEARCH} --drive D --date 20240105 --channel 1 --area 0,0,320,240
                RESULT_VARIABLE searched OUTPUT_VARIABLE rows ERROR_QUIET)
if(NOT searched EQUAL 0 OR NOT rows MATCHES "^[0-9][0-9] : [0-9][0-9] : [0-9][0-9]\t[0-9][0-9] : [0-9][0-9] : [0-9][0-9]\t[^\t]*\t[0-9]+\t[0-9]+\n")
  message(FATAL_ERROR "search gave ${searched}:\n${rows}")
endif()

execute_process(COMMAND ${MOTIONSEARCH} --drive D --date 20240106 --channel 1 --area 0,0,320,240
                RESULT_VARIABLE empty OUTPUT_VARIABLE nothing ERROR_VARIABLE said)
if(NOT empty EQUAL 1 OR NOT nothing STREQUAL "" OR said STREQUAL "")
  message(FATAL_ERROR "a day without recordings gave ${empty}: ${nothing} / ${said}")
endif()

# The third camera's recordings are protected.
execute_process(COMMAND ${MOTIONSEARCH} --drive D --date 20240105 --channel 3 --area 0,0,320,240
                RESULT_VARIABLE locked OUTPUT_VARIABLE nothing ERROR_VARIABLE said)
if(NOT locked EQUAL 1 OR NOT said MATCHES "--password")
  message(FATAL_ERROR "a protected camera without its password gave ${locked}: ${nothing} / ${said}")
endif()
# Every message names the channel as it was asked for, counted from 1.
string(REGEX MATCHALL "channel [0-9]+" named "${said}")
list(REMOVE_ITEM named "channel 3")
if(named)
  message(FATAL_ERROR "a protected camera's messages name another channel: ${said}")
endif()

# A letter without a folder, and a folder that is not there.
set(ENV{QARN_DRIVES} "C=${DRIVE}/../C;D=${DRIVE};E=${DRIVE}/../missing")
foreach(case "Q;not mapped" "E;does not exist")
  list(GET case 0 letter)
  list(GET case 1 expected)
  execute_process(COMMAND ${MOTIONSEARCH} --drive ${letter} --date 20240105 --channel 1 --list
                  RESULT_VARIABLE absent ERROR_VARIABLE said OUTPUT_QUIET)
  if(NOT absent EQUAL 1 OR NOT said MATCHES "${expected}")
    message(FATAL_ERROR "drive ${letter} gave ${absent}: ${said}")
  endif()
endforeach()

# Values out of their ranges.
set(good --drive D --date 20240105 --channel 1 --area 0,0,320,240)
foreach(case "--channel;0;--channel takes 1 to 32" "--channel;33;--channel takes 1 to 32"
             "--sensitivity;-5;--sensitivity takes 0 to 100" "--sensitivity;999;--sensitivity takes 0 to 100"
             "--area;0,0,999,999;--area takes" "--area;10,0,5,240;--area takes"
             "--date;20240231;--date takes" "--drive;DD;--drive takes")
  list(GET case 0 option)
  list(GET case 1 value)
  list(GET case 2 expected)
  execute_process(COMMAND ${MOTIONSEARCH} ${good} ${option} ${value}
                  RESULT_VARIABLE refused OUTPUT_VARIABLE nothing ERROR_VARIABLE said)
  if(NOT refused EQUAL 2 OR NOT nothing STREQUAL "" OR NOT said MATCHES "${expected}")
    message(FATAL_ERROR "${option} ${value} gave ${refused}: ${nothing} / ${said}")
  endif()
endforeach()

execute_process(COMMAND ${MOTIONSEARCH} --help RESULT_VARIABLE helped OUTPUT_VARIABLE help)
if(NOT helped EQUAL 0 OR NOT help MATCHES "1 to 32" OR NOT help MATCHES "0 to 100")
  message(FATAL_ERROR "--help gave ${helped}: ${help}")
endif()
