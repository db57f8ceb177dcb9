
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/windows/src/imaging/qr/finder_evidence.cpp" "src/imaging/qr/CMakeFiles/korvane_qr_readers.dir/finder_evidence.cpp.o" "gcc" "src/imaging/qr/CMakeFiles/korvane_qr_readers.dir/finder_evidence.cpp.o.d"
  "/work/wt/windows/src/imaging/qr/opencv_reader.cpp" "src/imaging/qr/CMakeFiles/korvane_qr_readers.dir/opencv_reader.cpp.o" "gcc" "src/imaging/qr/CMakeFiles/korvane_qr_readers.dir/opencv_reader.cpp.o.d"
  "/work/wt/windows/src/imaging/qr/reader_chain.cpp" "src/imaging/qr/CMakeFiles/korvane_qr_readers.dir/reader_chain.cpp.o" "gcc" "src/imaging/qr/CMakeFiles/korvane_qr_readers.dir/reader_chain.cpp.o.d"
  "/work/wt/windows/src/imaging/qr/scaled_copy.cpp" "src/imaging/qr/CMakeFiles/korvane_qr_readers.dir/scaled_copy.cpp.o" "gcc" "src/imaging/qr/CMakeFiles/korvane_qr_readers.dir/scaled_copy.cpp.o.d"
  "/work/wt/windows/src/imaging/qr/text_encoding.cpp" "src/imaging/qr/CMakeFiles/korvane_qr_readers.dir/text_encoding.cpp.o" "gcc" "src/imaging/qr/CMakeFiles/korvane_qr_readers.dir/text_encoding.cpp.o.d"
  "/work/wt/windows/src/imaging/qr/wechat_reader.cpp" "src/imaging/qr/CMakeFiles/korvane_qr_readers.dir/wechat_reader.cpp.o" "gcc" "src/imaging/qr/CMakeFiles/korvane_qr_readers.dir/wechat_reader.cpp.o.d"
  "/work/wt/windows/src/imaging/qr/zbar_reader.cpp" "src/imaging/qr/CMakeFiles/korvane_qr_readers.dir/zbar_reader.cpp.o" "gcc" "src/imaging/qr/CMakeFiles/korvane_qr_readers.dir/zbar_reader.cpp.o.d"
  "/work/wt/windows/src/imaging/qr/zxing_reader.cpp" "src/imaging/qr/CMakeFiles/korvane_qr_readers.dir/zxing_reader.cpp.o" "gcc" "src/imaging/qr/CMakeFiles/korvane_qr_readers.dir/zxing_reader.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
