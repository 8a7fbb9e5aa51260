# The libraries of the dependency table, found once for every target.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(pugixml REQUIRED)
find_package(log4cxx CONFIG REQUIRED)
find_package(GTest REQUIRED)

pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavcodec libavutil libswscale)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(PORTAUDIO REQUIRED IMPORTED_TARGET portaudio-2.0)
pkg_check_modules(BURN REQUIRED IMPORTED_TARGET libburn-1 libisofs-1)

# Debian ships OpenCV's core and imgproc without a package file of their own.
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
find_library(OPENCV_CORE_LIBRARY opencv_core REQUIRED)
find_library(OPENCV_IMGPROC_LIBRARY opencv_imgproc REQUIRED)
add_library(qarn_opencv INTERFACE)
target_include_directories(qarn_opencv SYSTEM INTERFACE ${OPENCV_INCLUDE_DIR})
target_link_libraries(qarn_opencv INTERFACE ${OPENCV_IMGPROC_LIBRARY} ${OPENCV_CORE_LIBRARY})
add_library(Qarn::OpenCV ALIAS qarn_opencv)

if(QARN_BENCH)
  find_package(benchmark REQUIRED)
endif()

if(QARN_WITH_QT)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Network Test)
endif()
