# A test script's archive: qsfgen writes an hour of one-minute files (or
# what the further qsfgen options given ask for) for the given cameras on
# drive D (the folder DRIVE), drive C beside it, and the drive table points
# at both. Needs -DQSFGEN and -DDRIVE.
function(generated_hour cameras)
  set(options ${ARGN})
  if(NOT options)
    set(options --minutes 1)
  endif()
  file(REMOVE_RECURSE ${DRIVE})
  execute_process(COMMAND ${QSFGEN} --drive ${DRIVE} --cameras ${cameras} --hours 1 ${options} --threads 2
                  RESULT_VARIABLE generated OUTPUT_QUIET ERROR_QUIET)
  if(NOT generated EQUAL 0)
    message(FATAL_ERROR "qsfgen failed: ${generated}")
  endif()
  set(ENV{QARN_DRIVES} "C=${DRIVE}/../C;D=${DRIVE}")
  file(MAKE_DIRECTORY ${DRIVE}/../C)
endfunction()
