file(REMOVE_RECURSE
  "CMakeFiles/qr_hard_cases_test.dir/qr_hard_cases_test.cpp.o"
  "CMakeFiles/qr_hard_cases_test.dir/qr_hard_cases_test.cpp.o.d"
  "qr_hard_cases_test"
  "qr_hard_cases_test.pdb"
  "qr_hard_cases_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_hard_cases_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
