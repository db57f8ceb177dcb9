file(REMOVE_RECURSE
  "CMakeFiles/range_mask_test.dir/imaging/range_mask_test.cpp.o"
  "CMakeFiles/range_mask_test.dir/imaging/range_mask_test.cpp.o.d"
  "range_mask_test"
  "range_mask_test.pdb"
  "range_mask_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/range_mask_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
