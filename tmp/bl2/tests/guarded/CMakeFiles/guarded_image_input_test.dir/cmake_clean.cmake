file(REMOVE_RECURSE
  "CMakeFiles/guarded_image_input_test.dir/guarded_image_input_test.cpp.o"
  "CMakeFiles/guarded_image_input_test.dir/guarded_image_input_test.cpp.o.d"
  "guarded_image_input_test"
  "guarded_image_input_test.pdb"
  "guarded_image_input_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/guarded_image_input_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
