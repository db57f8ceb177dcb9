# CMake generated Testfile for 
# Source directory: /work/wt/windows/tests/qr
# Build directory: /work/wt/windows/tmp/bl2/tests/qr
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/windows/tmp/bl2/tests/qr/detect_qr_code_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/qr/qr_reading_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/qr/qr_photos_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/qr/qr_hard_cases_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/qr/qr_text_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/qr/qr_chain_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/qr/qr_zxing_versions_test[1]_include.cmake")
