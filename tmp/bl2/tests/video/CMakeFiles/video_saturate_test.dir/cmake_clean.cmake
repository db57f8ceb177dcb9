file(REMOVE_RECURSE
  "CMakeFiles/video_saturate_test.dir/saturate_test.cpp.o"
  "CMakeFiles/video_saturate_test.dir/saturate_test.cpp.o.d"
  "video_saturate_test"
  "video_saturate_test.pdb"
  "video_saturate_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/video_saturate_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
