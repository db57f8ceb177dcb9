file(REMOVE_RECURSE
  "CMakeFiles/refused_input_test.dir/imaging/refused_input_test.cpp.o"
  "CMakeFiles/refused_input_test.dir/imaging/refused_input_test.cpp.o.d"
  "refused_input_test"
  "refused_input_test.pdb"
  "refused_input_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/refused_input_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
