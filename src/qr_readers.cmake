# The QR readers of DetectQrCode. OpenCV's detector is always there; each
# fallback is built in when its package is found, and a build without one still
# builds and uses the others.

# Does this OpenCV's QRCodeDetector decode? Builds without its decoding library
# find corners, return no text and print a notice to standard output on every
# attempt, so the library then only detects with it. Unknown (cross builds)
# counts as no.
if(NOT DEFINED KORVANE_OPENCV_QR_DECODES)
  set(korvane_qr_probe_run 1)
  if(NOT CMAKE_CROSSCOMPILING)
    try_run(korvane_qr_probe_run korvane_qr_probe_compiled
      ${CMAKE_CURRENT_BINARY_DIR}/opencv_qr_probe
      ${CMAKE_CURRENT_SOURCE_DIR}/imaging/qr/checks/opencv_qr_decodes.cpp
      CXX_STANDARD 17
      LINK_LIBRARIES opencv_core opencv_imgproc opencv_objdetect
      COMPILE_OUTPUT_VARIABLE korvane_qr_probe_compile_output
      RUN_OUTPUT_VARIABLE korvane_qr_probe_output)
    if(NOT korvane_qr_probe_compiled)
      message(WARNING "QR decode probe did not compile:\n${korvane_qr_probe_compile_output}")
    endif()
  endif()
  if(korvane_qr_probe_compiled AND korvane_qr_probe_run EQUAL 0)
    set(korvane_qr_decodes ON)
  else()
    set(korvane_qr_decodes OFF)
  endif()
  set(KORVANE_OPENCV_QR_DECODES ${korvane_qr_decodes} CACHE BOOL
      "OpenCV's QRCodeDetector decodes (found at configure time)")
endif()
message(STATUS "QR: OpenCV QRCodeDetector decodes: ${KORVANE_OPENCV_QR_DECODES}")
target_compile_definitions(Korvane64 PRIVATE
  KORVANE_OPENCV_QR_DECODES=$<BOOL:${KORVANE_OPENCV_QR_DECODES}>)

option(KORVANE_WITH_ZXING "Use zxing-cpp as a QR fallback when it is found" ON)
option(KORVANE_WITH_WECHAT_QRCODE "Use OpenCV contrib's WeChat QR decoder as a fallback when it is found" ON)
option(KORVANE_WITH_ZBAR "Use ZBar as a QR fallback when it is found" ON)

# zxing-cpp (Debian: libzxing-dev). ZX_USE_UTF8 selects its UTF-8 text.
if(KORVANE_WITH_ZXING)
  find_package(ZXing QUIET)
endif()
if(TARGET ZXing::ZXing)
  # Visible to the tests and benchmarks that compare the readers one by one.
  set_target_properties(ZXing::ZXing PROPERTIES IMPORTED_GLOBAL TRUE)
  target_sources(Korvane64 PRIVATE imaging/qr/zxing_reader.cpp)
  target_link_libraries(Korvane64 PRIVATE ZXing::ZXing)
  target_compile_definitions(Korvane64 PRIVATE KORVANE_HAVE_ZXING=1 ZX_USE_UTF8)
  message(STATUS "QR: zxing-cpp ${ZXing_VERSION} found")
else()
  message(STATUS "QR: zxing-cpp not found, built without it")
endif()

# OpenCV contrib's WeChat decoder (Debian: libopencv-contrib-dev); its target is
# imported with OpenCV's own when the module is installed.
if(KORVANE_WITH_WECHAT_QRCODE AND TARGET opencv_wechat_qrcode)
  target_sources(Korvane64 PRIVATE imaging/qr/wechat_reader.cpp)
  target_link_libraries(Korvane64 PRIVATE opencv_wechat_qrcode)
  target_compile_definitions(Korvane64 PRIVATE KORVANE_HAVE_WECHAT_QRCODE=1)
  message(STATUS "QR: OpenCV wechat_qrcode found")
else()
  message(STATUS "QR: OpenCV wechat_qrcode not found, built without it")
endif()

# ZBar (Debian: libzbar-dev), found through its pkg-config file.
if(KORVANE_WITH_ZBAR)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(ZBAR QUIET IMPORTED_TARGET GLOBAL zbar)
  endif()
endif()
if(KORVANE_WITH_ZBAR AND TARGET PkgConfig::ZBAR)
  target_sources(Korvane64 PRIVATE imaging/qr/zbar_reader.cpp)
  target_link_libraries(Korvane64 PRIVATE PkgConfig::ZBAR)
  target_compile_definitions(Korvane64 PRIVATE KORVANE_HAVE_ZBAR=1)
  message(STATUS "QR: ZBar ${ZBAR_VERSION} found")
else()
  message(STATUS "QR: ZBar not found, built without it")
endif()

# ZBar and the WeChat decoder hand out a symbol's raw payload bytes, which need
# converting to UTF-8.
if((KORVANE_WITH_WECHAT_QRCODE AND TARGET opencv_wechat_qrcode) OR (KORVANE_WITH_ZBAR AND TARGET PkgConfig::ZBAR))
  target_sources(Korvane64 PRIVATE imaging/qr/text_encoding.cpp)
endif()

# For test and benchmark programs that call the QR readers directly, to compare
# them with the library: the same packages and the same switches.
set(KORVANE_QR_PHOTOS "${PROJECT_SOURCE_DIR}/../shared/qr-photos" CACHE PATH
    "Folder of labelled QR photographs for the photo test and the QR benchmark")
function(korvane_link_qr_readers target)
  target_compile_definitions(${target} PRIVATE KORVANE_QR_PHOTOS_DEFAULT="${KORVANE_QR_PHOTOS}")
  target_compile_definitions(${target} PRIVATE
    KORVANE_OPENCV_QR_DECODES=$<BOOL:${KORVANE_OPENCV_QR_DECODES}>)
  target_link_libraries(${target} PRIVATE opencv_objdetect)
  if(TARGET ZXing::ZXing)
    target_link_libraries(${target} PRIVATE ZXing::ZXing)
    target_compile_definitions(${target} PRIVATE KORVANE_HAVE_ZXING=1 ZX_USE_UTF8)
  else()
    target_compile_definitions(${target} PRIVATE KORVANE_HAVE_ZXING=0)
  endif()
  if(KORVANE_WITH_WECHAT_QRCODE AND TARGET opencv_wechat_qrcode)
    target_link_libraries(${target} PRIVATE opencv_wechat_qrcode)
    target_compile_definitions(${target} PRIVATE KORVANE_HAVE_WECHAT_QRCODE=1)
  else()
    target_compile_definitions(${target} PRIVATE KORVANE_HAVE_WECHAT_QRCODE=0)
  endif()
  if(KORVANE_WITH_ZBAR AND TARGET PkgConfig::ZBAR)
    target_link_libraries(${target} PRIVATE PkgConfig::ZBAR)
    target_compile_definitions(${target} PRIVATE KORVANE_HAVE_ZBAR=1)
  else()
    target_compile_definitions(${target} PRIVATE KORVANE_HAVE_ZBAR=0)
  endif()
endfunction()

# Can DetectQrCode return a text at all? Only when at least one reader above
# decodes; a reader added above appends its name here. Tests, the demo check and
# the Python tests read KORVANE_QR_CAN_DECODE and skip what needs a decode.
set(korvane_qr_decoding_readers "")
if(KORVANE_OPENCV_QR_DECODES)
  list(APPEND korvane_qr_decoding_readers "OpenCV")
endif()
if(TARGET ZXing::ZXing)
  list(APPEND korvane_qr_decoding_readers "zxing-cpp")
endif()
if(KORVANE_WITH_WECHAT_QRCODE AND TARGET opencv_wechat_qrcode)
  list(APPEND korvane_qr_decoding_readers "wechat_qrcode")
endif()
if(KORVANE_WITH_ZBAR AND TARGET PkgConfig::ZBAR)
  list(APPEND korvane_qr_decoding_readers "ZBar")
endif()
# The configure summary of the top level reads the list.
set(KORVANE_QR_DECODING_READERS "${korvane_qr_decoding_readers}" CACHE INTERNAL "The readers of DetectQrCode that decode")
if(korvane_qr_decoding_readers)
  set(KORVANE_QR_CAN_DECODE ON CACHE INTERNAL "DetectQrCode has a reader that decodes")
  string(REPLACE ";" ", " korvane_qr_list "${korvane_qr_decoding_readers}")
  message(STATUS "QR: DetectQrCode decodes with: ${korvane_qr_list}")
else()
  set(KORVANE_QR_CAN_DECODE OFF CACHE INTERNAL "DetectQrCode has a reader that decodes")
  message(WARNING "DetectQrCode cannot decode in this build: this OpenCV's QRCodeDetector has no "
          "decoding library and no fallback reader is built in, so DetectQrCode finds no text and always "
          "returns 0. Install libzxing-dev (with KORVANE_WITH_ZXING=ON), libzbar-dev (with KORVANE_WITH_ZBAR=ON) "
          "or libopencv-contrib-dev (with KORVANE_WITH_WECHAT_QRCODE=ON), or build against an OpenCV with QR decoding (quirc). "
          "Tests that need a decode are skipped.")
endif()
