# Helpers shared by every subsystem: tests, benchmarks and fuzz targets.
include(GoogleTest)

set(QARN_TEST_ROOT ${CMAKE_BINARY_DIR}/test-env)
file(MAKE_DIRECTORY ${QARN_TEST_ROOT})

# Tests never see the user's settings, drives or runtime folder. GoogleTest
# programs get theirs from the test main (a fresh folder per process below
# QARN_TEST_ROOT, see tests/support/TestEnvironment.h), because a list-valued
# ENVIRONMENT does not survive test discovery; other tests get this list.
set(QARN_TEST_ENVIRONMENT
  "QARN_TEST_ROOT=${QARN_TEST_ROOT}"
  "QARN_HOME=${QARN_TEST_ROOT}/unused-home"
  "QARN_DRIVES=C=${QARN_TEST_ROOT}/unused-home/C"
  "XDG_RUNTIME_DIR=${QARN_TEST_ROOT}/unused-run"
  "QARN_BIN_DIR=${QARN_BIN_DIR}"
  "TZ=UTC"
  "LC_ALL=C.UTF-8"
  "QT_QPA_PLATFORM=offscreen"
  "QARN_AUDIO=null")

# qarn_line_tables_only(): the targets of the calling folder and the folders
# below it get line tables only (-g1) instead of full debug information. Test
# programs are half of the build, and most of their compile time and disk goes
# into describing gtest's types and each test's locals; line tables still give
# every failure, backtrace and sanitizer report its file and line, and the code
# under test keeps its full debug information.
macro(qarn_line_tables_only)
  add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-g1> ${QARN_TEST_COMPILE_OPTIONS})
endmacro()

# Options for the test programs' own code only (the code under test keeps the
# build's): scripts/test compiles them unoptimised, which saves a third of
# their compile time; what they test runs as optimised as ever.
set(QARN_TEST_COMPILE_OPTIONS "" CACHE STRING
  "Extra compile options of the test and fuzz-replay programs' own code (e.g. -O0)")

# The qsfgen that writes the archives the tests share (the fixtures' generate
# steps). A sanitizer build may name an ordinary build's qsfgen: it writes the
# same bytes many times faster, and the generator's code is still checked under
# the sanitizers by the tests that link it and by qsfgen's own command-line tests.
set(QARN_ARCHIVE_GENERATOR "" CACHE FILEPATH
  "qsfgen that writes the tests' generated archives (empty: the one this build makes)")
if(QARN_ARCHIVE_GENERATOR)
  set(QARN_QSFGEN "${QARN_ARCHIVE_GENERATOR}")
else()
  set(QARN_QSFGEN "$<TARGET_FILE:qsfgen>")
endif()

# qarn_add_test(<name> SOURCES ... [LIBS ...] [QT] [TIMEOUT s] [LABELS ...]
#               [FIXTURES_REQUIRED ...] [FIXTURES_SETUP ...])
# One GoogleTest program; each of its tests becomes a CTest test.
function(qarn_add_test name)
  cmake_parse_arguments(T "QT" "TIMEOUT" "SOURCES;LIBS;LABELS;FIXTURES_REQUIRED;FIXTURES_SETUP" ${ARGN})
  if(T_QT AND NOT QARN_WITH_QT)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_QT)
    target_link_libraries(${name} PRIVATE qarn_test_main_qt)
  else()
    target_link_libraries(${name} PRIVATE qarn_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(props TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_FIXTURES_REQUIRED)
    list(APPEND props FIXTURES_REQUIRED "${T_FIXTURES_REQUIRED}")
  endif()
  if(T_FIXTURES_SETUP)
    list(APPEND props FIXTURES_SETUP "${T_FIXTURES_SETUP}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# qarn_add_bench(<name> SOURCES ... [LIBS ...]): a Google Benchmark program, never a test.
function(qarn_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT QARN_BENCH)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${B_LIBS})
endfunction()

# qarn_add_fuzz(<name> SOURCES ... [LIBS ...] CORPUS <folder>)
# With QARN_FUZZ (clang) a libFuzzer program; otherwise a replay program that
# CTest runs over the seed corpus, so every parser sees its seeds on each run.
function(qarn_add_fuzz name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  # Where its seeds are, for scripts/fuzz.
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.seeds "${F_CORPUS}")
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(QARN_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE qarn_fuzz_replay)
    add_test(NAME fuzz.${name}.replay COMMAND ${name} ${F_CORPUS})
    set_tests_properties(fuzz.${name}.replay PROPERTIES
      ENVIRONMENT "${QARN_TEST_ENVIRONMENT}" TIMEOUT 300)
  endif()
endfunction()

# qarn_target_headers(<target> [DIRS folder...] [FILES header...])
# Gives <target> an include root of its own, holding only its headers under
# their paths from the source tree: by default the headers of the current
# folder (not of the folders below it), else those of the named folders and
# files. A target thus sees its own headers and those of what it links,
# never the whole tree; a core target that does not link Qt or the shell
# cannot include their headers.
function(qarn_target_headers target)
  cmake_parse_arguments(H "" "" "DIRS;FILES" ${ARGN})
  if(NOT H_DIRS AND NOT H_FILES)
    set(H_DIRS .)
  endif()
  set(headers "")
  foreach(dir IN LISTS H_DIRS)
    get_filename_component(abs ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB found CONFIGURE_DEPENDS ${abs}/*.h)
    list(APPEND headers ${found})
  endforeach()
  foreach(file IN LISTS H_FILES)
    get_filename_component(abs ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND headers ${abs})
  endforeach()

  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${header})
    get_filename_component(rel_dir ${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${root}/${rel_dir})
    file(CREATE_LINK ${header} ${root}/${rel} SYMBOLIC)
  endforeach()

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# Every library target of the folders added so far.
function(qarn_library_targets out)
  qarn_added_folders(${CMAKE_SOURCE_DIR} folders)
  set(libraries "")
  foreach(dir IN LISTS folders)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "LIBRARY$")
        list(APPEND libraries ${target})
      endif()
    endforeach()
  endforeach()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()

# Qt stays at the edge: only libraries named *_qt may link Qt, and nothing
# below the shell links the shell. Fails the configure otherwise.
function(qarn_check_layers)
  qarn_library_targets(libraries)
  foreach(target IN LISTS libraries)
    if(target MATCHES "_qt($|_)" OR target MATCHES "^qarn_shell")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface_links)
      if(link MATCHES "Qt6::|Qt::|_qt$|^qarn_shell")
        message(FATAL_ERROR "${target} is a Qt-free core library but links ${link}")
      endif()
    endforeach()
  endforeach()
endfunction()
