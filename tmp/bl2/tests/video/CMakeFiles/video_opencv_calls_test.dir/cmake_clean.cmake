file(REMOVE_RECURSE
  "CMakeFiles/video_opencv_calls_test.dir/opencv_calls_test.cpp.o"
  "CMakeFiles/video_opencv_calls_test.dir/opencv_calls_test.cpp.o.d"
  "video_opencv_calls_test"
  "video_opencv_calls_test.pdb"
  "video_opencv_calls_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/video_opencv_calls_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
