file(REMOVE_RECURSE
  "CMakeFiles/basic_operations_test.dir/imaging/basic_operations_test.cpp.o"
  "CMakeFiles/basic_operations_test.dir/imaging/basic_operations_test.cpp.o.d"
  "basic_operations_test"
  "basic_operations_test.pdb"
  "basic_operations_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/basic_operations_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
