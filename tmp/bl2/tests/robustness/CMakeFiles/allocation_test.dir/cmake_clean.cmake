file(REMOVE_RECURSE
  "CMakeFiles/allocation_test.dir/create_instance_out_of_memory_test.cpp.o"
  "CMakeFiles/allocation_test.dir/create_instance_out_of_memory_test.cpp.o.d"
  "CMakeFiles/allocation_test.dir/read_frame_allocation_test.cpp.o"
  "CMakeFiles/allocation_test.dir/read_frame_allocation_test.cpp.o.d"
  "CMakeFiles/allocation_test.dir/steady_state_allocation_test.cpp.o"
  "CMakeFiles/allocation_test.dir/steady_state_allocation_test.cpp.o.d"
  "allocation_test"
  "allocation_test.pdb"
  "allocation_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/allocation_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
