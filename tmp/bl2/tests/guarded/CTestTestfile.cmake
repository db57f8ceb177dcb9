# CMake generated Testfile for 
# Source directory: /work/wt/windows/tests/guarded
# Build directory: /work/wt/windows/tmp/bl2/tests/guarded
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/windows/tmp/bl2/tests/guarded/guarded_out_of_memory_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/guarded/guarded_error_record_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/guarded/guarded_writer_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/guarded/guarded_qr_drawing_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/guarded/guarded_image_input_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/guarded/guarded_arguments_test[1]_include.cmake")
add_test(Guarded.table_from_c "/work/wt/windows/tmp/bl2/tests/guarded/guarded_table_test" "/work/wt/windows/tmp/bl2/src/libKorvane64Guarded.so.0.1.0" "/work/wt/windows/tmp/bl2/tests/guarded/guarded-scratch")
set_tests_properties(Guarded.table_from_c PROPERTIES  TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/windows/tests/guarded/CMakeLists.txt;11;add_test;/work/wt/windows/tests/guarded/CMakeLists.txt;0;")
add_test(guarded_writer_test.without_gstreamer_plugins "/work/wt/windows/tmp/bl2/tests/guarded/guarded_writer_test")
set_tests_properties(guarded_writer_test.without_gstreamer_plugins PROPERTIES  ENVIRONMENT "GST_PLUGIN_SYSTEM_PATH_1_0=/work/wt/windows/tmp/bl2/tests/no-gstreamer-plugins;GST_PLUGIN_SYSTEM_PATH=/work/wt/windows/tmp/bl2/tests/no-gstreamer-plugins;GST_PLUGIN_PATH_1_0=;GST_PLUGIN_PATH=;GST_REGISTRY_1_0=/work/wt/windows/tmp/bl2/tests/no-gstreamer-plugins/guarded_writer_test.registry;GST_REGISTRY=/work/wt/windows/tmp/bl2/tests/no-gstreamer-plugins/guarded_writer_test.registry;KORVANE_TEST_GSTREAMER_HIDDEN=1" TIMEOUT "600" _BACKTRACE_TRIPLES "/work/wt/windows/tests/CMakeLists.txt;51;add_test;/work/wt/windows/tests/guarded/CMakeLists.txt;34;korvane_add_run_without_gstreamer;/work/wt/windows/tests/guarded/CMakeLists.txt;0;")
