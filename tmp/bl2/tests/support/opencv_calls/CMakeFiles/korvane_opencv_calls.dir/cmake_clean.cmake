file(REMOVE_RECURSE
  "CMakeFiles/korvane_opencv_calls.dir/opencv_calls.cpp.o"
  "CMakeFiles/korvane_opencv_calls.dir/opencv_calls.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/korvane_opencv_calls.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
