file(REMOVE_RECURSE
  "CMakeFiles/connected_components_test.dir/imaging/connected_components_test.cpp.o"
  "CMakeFiles/connected_components_test.dir/imaging/connected_components_test.cpp.o.d"
  "connected_components_test"
  "connected_components_test.pdb"
  "connected_components_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/connected_components_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
