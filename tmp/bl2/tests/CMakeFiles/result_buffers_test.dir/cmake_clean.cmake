file(REMOVE_RECURSE
  "CMakeFiles/result_buffers_test.dir/imaging/result_buffers_test.cpp.o"
  "CMakeFiles/result_buffers_test.dir/imaging/result_buffers_test.cpp.o.d"
  "result_buffers_test"
  "result_buffers_test.pdb"
  "result_buffers_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/result_buffers_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
