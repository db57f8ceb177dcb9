file(REMOVE_RECURSE
  "CMakeFiles/guarded_error_record_test.dir/guarded_error_record_test.cpp.o"
  "CMakeFiles/guarded_error_record_test.dir/guarded_error_record_test.cpp.o.d"
  "guarded_error_record_test"
  "guarded_error_record_test.pdb"
  "guarded_error_record_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/guarded_error_record_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
