# Makes the sample archive of the tests once per build tree: again only when
# qsfgen is newer than the archive.
#   cmake -DQSFGEN=<program> -DDRIVE=<folder> -P GenerateSample.cmake
set(stamp ${DRIVE}.done)
if(EXISTS ${stamp} AND NOT ${QSFGEN} IS_NEWER_THAN ${stamp})
  return()
endif()
file(REMOVE_RECURSE ${DRIVE} ${stamp})
execute_process(COMMAND ${QSFGEN} --drive ${DRIVE} --sample RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "qsfgen failed: ${result}")
endif()
file(TOUCH ${stamp})
