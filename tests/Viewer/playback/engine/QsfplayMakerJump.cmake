# qsfplay, the program, jumps into the camera maker's recordings of a
# generated day and shows first the picture of the moment asked, in windows
# that decode every frame and in real video windows (offscreen): on a key
# frame and between key frames (ten seconds apart), in both of its files.
# Run with -DQSFGEN, -DQSFPLAY, -DDRIVE and -DWINDOWS (comma-separated window
# kinds of qsfplay to try: decode, qt).
string(REPLACE "," ";" windows "${WINDOWS}")
file(REMOVE_RECURSE ${DRIVE})
execute_process(COMMAND ${QSFGEN} --drive ${DRIVE} --cameras 5 --hours 1 --minutes 2 --fps 5 --size qcif --threads 2
                RESULT_VARIABLE generated OUTPUT_QUIET ERROR_QUIET)
if(NOT generated EQUAL 0)
  message(FATAL_ERROR "qsfgen failed: ${generated}")
endif()
set(ENV{QARN_DRIVES} "C=${DRIVE}/../C;D=${DRIVE}")
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{QARN_AUDIO} null)
file(MAKE_DIRECTORY ${DRIVE}/../C)

# The fifth camera (channel 4) records the maker's stream.
file(GLOB recordings RELATIVE ${DRIVE}/QarnTech/Qarn/20240105 ${DRIVE}/QarnTech/Qarn/20240105/??????04.qsf)
list(SORT recordings)
list(LENGTH recordings count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "the maker camera has ${count} files: ${recordings}")
endif()
set(failures "")
foreach(recording IN LISTS recordings)
  string(REGEX MATCH "^(..)(..)(..)" start ${recording})
  math(EXPR startSecond "${CMAKE_MATCH_1} * 3600 + ${CMAKE_MATCH_2} * 60 + ${CMAKE_MATCH_3}")
  foreach(into 20 27 53)
    math(EXPR asked "${startSecond} + ${into}")
    math(EXPR hour "${asked} / 3600")
    math(EXPR minute "${asked} / 60 % 60")
    math(EXPR second "${asked} % 60")
    foreach(part hour minute second)
      if(${part} LESS 10)
        set(${part} "0${${part}}")
      endif()
    endforeach()
    set(moment "${hour}:${minute}:${second}")
    foreach(window IN LISTS windows)
      execute_process(COMMAND ${QSFPLAY} 2024-01-05 ${moment} --channels 5 --seconds 2 --window ${window}
                      INPUT_FILE ${CMAKE_CURRENT_LIST_DIR}/QsfplayPasswords.txt
                      RESULT_VARIABLE played OUTPUT_VARIABLE lines ERROR_QUIET TIMEOUT 60)
      if(NOT played EQUAL 0)
        string(APPEND failures "${moment} ${window}: qsfplay gave ${played}\n${lines}\n")
        continue()
      endif()
      string(REGEX MATCH "first 4 ([0-9:.]+)" first "${lines}")
      if(NOT CMAKE_MATCH_1 STREQUAL "${moment}.000")
        string(APPEND failures "${moment} ${window}: first picture '${CMAKE_MATCH_1}'\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
