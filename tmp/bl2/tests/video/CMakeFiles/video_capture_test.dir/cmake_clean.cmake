file(REMOVE_RECURSE
  "CMakeFiles/video_capture_test.dir/capture_test.cpp.o"
  "CMakeFiles/video_capture_test.dir/capture_test.cpp.o.d"
  "video_capture_test"
  "video_capture_test.pdb"
  "video_capture_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/video_capture_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
