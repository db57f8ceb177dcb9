file(REMOVE_RECURSE
  "CMakeFiles/guarded_arguments_test.dir/guarded_arguments_test.cpp.o"
  "CMakeFiles/guarded_arguments_test.dir/guarded_arguments_test.cpp.o.d"
  "guarded_arguments_test"
  "guarded_arguments_test.pdb"
  "guarded_arguments_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/guarded_arguments_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
