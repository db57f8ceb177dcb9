file(REMOVE_RECURSE
  "CMakeFiles/boundary_test.dir/boundary/create_instance_test.cpp.o"
  "CMakeFiles/boundary_test.dir/boundary/create_instance_test.cpp.o.d"
  "CMakeFiles/boundary_test.dir/boundary/exports_test.cpp.o"
  "CMakeFiles/boundary_test.dir/boundary/exports_test.cpp.o.d"
  "CMakeFiles/boundary_test.dir/boundary/pixel_types_test.cpp.o"
  "CMakeFiles/boundary_test.dir/boundary/pixel_types_test.cpp.o.d"
  "boundary_test"
  "boundary_test.pdb"
  "boundary_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/boundary_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
