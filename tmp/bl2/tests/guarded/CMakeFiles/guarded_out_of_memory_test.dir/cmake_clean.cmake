file(REMOVE_RECURSE
  "CMakeFiles/guarded_out_of_memory_test.dir/guarded_out_of_memory_test.cpp.o"
  "CMakeFiles/guarded_out_of_memory_test.dir/guarded_out_of_memory_test.cpp.o.d"
  "guarded_out_of_memory_test"
  "guarded_out_of_memory_test.pdb"
  "guarded_out_of_memory_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/guarded_out_of_memory_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
