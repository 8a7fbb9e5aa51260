# enhance's command line and the pictures it is given: --help with every
# range, status 2 and the reason for each value out of its range, a picture
# of odd width or height refused with a message, more zoom steps than a
# picture allows refused, and the user's filter settings read as the
# program reads them. Run with -DENHANCE and -DFOLDER.
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER}/home)
set(ENV{QARN_HOME} ${FOLDER}/home)

# A picture of the given size with a fixed speckled pattern, as a text PPM.
function(write_picture path width height)
  set(text "P3\n${width} ${height}\n255\n")
  set(seed 12345)
  math(EXPR count "${width} * ${height} * 3")
  foreach(i RANGE 1 ${count})
    math(EXPR seed "(${seed} * 1103515245 + 12345) % 2147483648")
    math(EXPR value "(${seed} / 65536) % 256")
    string(APPEND text "${value} ")
  endforeach()
  file(WRITE ${path} "${text}\n")
endfunction()
write_picture(${FOLDER}/even.ppm 64 48)
write_picture(${FOLDER}/odd-width.ppm 35 20)
write_picture(${FOLDER}/odd-height.ppm 36 21)

execute_process(COMMAND ${ENHANCE} --help RESULT_VARIABLE helped OUTPUT_VARIABLE help ERROR_VARIABLE said)
if(NOT helped EQUAL 0 OR NOT said STREQUAL "" OR NOT help MATCHES "00:00:00 to 23:59:59\\.999"
   OR NOT help MATCHES "0 \\(default\\) to 48" OR NOT help MATCHES "even width and height")
  message(FATAL_ERROR "--help gave ${helped}: ${help} / ${said}")
endif()

# arguments, separated by ^ | what stderr says
set(picture "--picture^${FOLDER}/even.ppm^--out^${FOLDER}/refused")
set(cases
  "${picture}^--zoom^99|--zoom takes 0 to 48"
  "${picture}^--zoom^-4|--zoom takes 0 to 48"
  "${picture}^--zoom^2x|--zoom takes 0 to 48"
  "${picture}^--zoom|--zoom needs a value"
  "${picture}^--zoom^30|--zoom takes 0 to [0-9]+ for a 64 x 48 picture"
  "x.qsf^--time^24:00:00^--out^${FOLDER}/refused|--time takes hh:mm:ss"
  "x.qsf^--time^12:60:00^--out^${FOLDER}/refused|--time takes hh:mm:ss"
  "x.qsf^--out^${FOLDER}/refused|a recording needs --time"
  "--time^12:00:00^--out^${FOLDER}/refused|--time needs a recording"
  "x.qsf^--time^12:00:00^${picture}|give a recording with --time, or --picture, not both"
  "--picture^${FOLDER}/even.ppm|--out is needed"
  "${picture}^--speed^2|unknown option --speed"
  "--out^${FOLDER}/refused|give a recording with --time, or --picture")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 1 expected)
  list(GET fields 0 arguments)
  string(REPLACE "^" ";" arguments "${arguments}")
  execute_process(COMMAND ${ENHANCE} ${arguments} RESULT_VARIABLE refused OUTPUT_VARIABLE printed ERROR_VARIABLE said)
  file(GLOB pictures ${FOLDER}/refused/*.png)
  if(NOT refused EQUAL 2 OR NOT printed STREQUAL "" OR pictures OR NOT said MATCHES "enhance: ${expected}")
    message(FATAL_ERROR "${arguments} gave ${refused}: ${printed} / ${said}")
  endif()
endforeach()

# An odd size is refused, never cut to an even one.
foreach(case "odd-width;35 x 20" "odd-height;36 x 21")
  list(GET case 0 name)
  list(GET case 1 size)
  execute_process(COMMAND ${ENHANCE} --picture ${FOLDER}/${name}.ppm --out ${FOLDER}/${name}
                  RESULT_VARIABLE result ERROR_VARIABLE said OUTPUT_QUIET)
  file(GLOB pictures ${FOLDER}/${name}/*.png)
  if(NOT result EQUAL 1 OR pictures OR NOT said MATCHES "is ${size}: give a picture of even width and height")
    message(FATAL_ERROR "${name}: status ${result}: ${pictures} / ${said}")
  endif()
endforeach()

# The user's filter settings: a wider smoothing mask changes the smoothed
# picture and nothing else of the filters.
function(enhance_even out)
  execute_process(COMMAND ${ENHANCE} --picture ${FOLDER}/even.ppm --zoom 1 --out ${FOLDER}/${out}
                  RESULT_VARIABLE result ERROR_VARIABLE said OUTPUT_QUIET)
  file(GLOB pictures ${FOLDER}/${out}/*.png)
  list(LENGTH pictures count)
  if(NOT result EQUAL 0 OR NOT count EQUAL 10 OR NOT said STREQUAL "")
    message(FATAL_ERROR "${out}: status ${result}, ${count} pictures: ${said}")
  endif()
endfunction()
enhance_even(defaults)
file(WRITE ${FOLDER}/home/HKEY_CURRENT_USER.reg
     "; Qarn key store: HKEY_CURRENT_USER\n[Software\\QarnTech\\Qarn\\Clarifex]\n\"ConvSmoothing\"=dword:00000005\n")
enhance_even(smoothing5)
foreach(case "SmoothConvolution;differ" "Median;same" "Gaussian;same" "Sharpenconv;same")
  list(GET case 0 name)
  list(GET case 1 expected)
  file(SHA256 ${FOLDER}/defaults/${name}.png before)
  file(SHA256 ${FOLDER}/smoothing5/${name}.png after)
  if((expected STREQUAL "same") AND NOT before STREQUAL after)
    message(FATAL_ERROR "a wider smoothing mask changed ${name}.png")
  elseif((expected STREQUAL "differ") AND before STREQUAL after)
    message(FATAL_ERROR "the user's smoothing mask of 5 left ${name}.png as the default mask gives it")
  endif()
endforeach()
