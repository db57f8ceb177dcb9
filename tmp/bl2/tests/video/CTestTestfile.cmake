# CMake generated Testfile for 
# Source directory: /work/wt/windows/tests/video
# Build directory: /work/wt/windows/tmp/bl2/tests/video
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/windows/tmp/bl2/tests/video/video_saturate_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/video/video_capture_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/video/video_recording_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/video/video_opencv_calls_test[1]_include.cmake")
add_test(video_recording_test.without_gstreamer_plugins "/work/wt/windows/tmp/bl2/tests/video/video_recording_test")
set_tests_properties(video_recording_test.without_gstreamer_plugins PROPERTIES  ENVIRONMENT "GST_PLUGIN_SYSTEM_PATH_1_0=/work/wt/windows/tmp/bl2/tests/no-gstreamer-plugins;GST_PLUGIN_SYSTEM_PATH=/work/wt/windows/tmp/bl2/tests/no-gstreamer-plugins;GST_PLUGIN_PATH_1_0=;GST_PLUGIN_PATH=;GST_REGISTRY_1_0=/work/wt/windows/tmp/bl2/tests/no-gstreamer-plugins/video_recording_test.registry;GST_REGISTRY=/work/wt/windows/tmp/bl2/tests/no-gstreamer-plugins/video_recording_test.registry;KORVANE_TEST_GSTREAMER_HIDDEN=1" TIMEOUT "600" _BACKTRACE_TRIPLES "/work/wt/windows/tests/CMakeLists.txt;51;add_test;/work/wt/windows/tests/video/CMakeLists.txt;13;korvane_add_run_without_gstreamer;/work/wt/windows/tests/video/CMakeLists.txt;0;")
