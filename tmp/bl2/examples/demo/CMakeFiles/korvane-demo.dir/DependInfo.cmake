
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/windows/examples/demo/chain.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/chain.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/chain.cpp.o.d"
  "/work/wt/windows/examples/demo/codec_check.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/codec_check.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/codec_check.cpp.o.d"
  "/work/wt/windows/examples/demo/console.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/console.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/console.cpp.o.d"
  "/work/wt/windows/examples/demo/contact_sheet.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/contact_sheet.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/contact_sheet.cpp.o.d"
  "/work/wt/windows/examples/demo/image_run.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/image_run.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/image_run.cpp.o.d"
  "/work/wt/windows/examples/demo/images.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/images.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/images.cpp.o.d"
  "/work/wt/windows/examples/demo/input_file.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/input_file.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/input_file.cpp.o.d"
  "/work/wt/windows/examples/demo/korvane_session.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/korvane_session.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/korvane_session.cpp.o.d"
  "/work/wt/windows/examples/demo/main.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/main.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/main.cpp.o.d"
  "/work/wt/windows/examples/demo/operations.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/operations.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/operations.cpp.o.d"
  "/work/wt/windows/examples/demo/options.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/options.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/options.cpp.o.d"
  "/work/wt/windows/examples/demo/output_folder.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/output_folder.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/output_folder.cpp.o.d"
  "/work/wt/windows/examples/demo/quiet_stderr.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/quiet_stderr.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/quiet_stderr.cpp.o.d"
  "/work/wt/windows/examples/demo/result_video.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/result_video.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/result_video.cpp.o.d"
  "/work/wt/windows/examples/demo/showcase.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/showcase.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/showcase.cpp.o.d"
  "/work/wt/windows/examples/demo/stop_signals.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/stop_signals.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/stop_signals.cpp.o.d"
  "/work/wt/windows/examples/demo/synthetic_inputs.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/synthetic_inputs.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/synthetic_inputs.cpp.o.d"
  "/work/wt/windows/examples/demo/video_run.cpp" "examples/demo/CMakeFiles/korvane-demo.dir/video_run.cpp.o" "gcc" "examples/demo/CMakeFiles/korvane-demo.dir/video_run.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
