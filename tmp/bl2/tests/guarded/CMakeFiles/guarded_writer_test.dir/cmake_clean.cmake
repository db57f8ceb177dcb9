file(REMOVE_RECURSE
  "CMakeFiles/guarded_writer_test.dir/guarded_writer_test.cpp.o"
  "CMakeFiles/guarded_writer_test.dir/guarded_writer_test.cpp.o.d"
  "guarded_writer_test"
  "guarded_writer_test.pdb"
  "guarded_writer_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/guarded_writer_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
