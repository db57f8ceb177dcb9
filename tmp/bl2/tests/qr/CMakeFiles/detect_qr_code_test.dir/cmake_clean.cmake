file(REMOVE_RECURSE
  "CMakeFiles/detect_qr_code_test.dir/detect_qr_code_test.cpp.o"
  "CMakeFiles/detect_qr_code_test.dir/detect_qr_code_test.cpp.o.d"
  "detect_qr_code_test"
  "detect_qr_code_test.pdb"
  "detect_qr_code_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/detect_qr_code_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
