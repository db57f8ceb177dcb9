file(REMOVE_RECURSE
  "CMakeFiles/still_image_host_test.dir/hosts/still_image_host_test.cpp.o"
  "CMakeFiles/still_image_host_test.dir/hosts/still_image_host_test.cpp.o.d"
  "still_image_host_test"
  "still_image_host_test.pdb"
  "still_image_host_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/still_image_host_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
