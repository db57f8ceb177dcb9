file(REMOVE_RECURSE
  "CMakeFiles/video_recording_test.dir/recording_test.cpp.o"
  "CMakeFiles/video_recording_test.dir/recording_test.cpp.o.d"
  "video_recording_test"
  "video_recording_test.pdb"
  "video_recording_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/video_recording_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
