# Runs qsfgen once and checks its exit code and what it wrote to the terminal.
#   cmake -DQSFGEN=<program> -DARGS=<arguments joined by |> -DRESULT=<exit code>
#         -DOUTPUT=<regular expression> [-DDRIVE=<folder that must stay absent>] -P QsfgenCommandLine.cmake
string(REPLACE "|" ";" arguments "${ARGS}")
if(DEFINED DRIVE)
  file(REMOVE_RECURSE "${DRIVE}")
endif()
execute_process(COMMAND ${QSFGEN} ${arguments}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL RESULT)
  message(FATAL_ERROR "qsfgen ${ARGS}: exit code ${result}, expected ${RESULT}\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${OUTPUT}")
  message(FATAL_ERROR "qsfgen ${ARGS}: output does not match '${OUTPUT}':\n${out}${err}")
endif()
if(DEFINED DRIVE AND EXISTS "${DRIVE}")
  message(FATAL_ERROR "qsfgen ${ARGS}: wrote ${DRIVE} although it refused")
endif()
