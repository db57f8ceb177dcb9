file(REMOVE_RECURSE
  "CMakeFiles/qr_text_test.dir/qr_text_test.cpp.o"
  "CMakeFiles/qr_text_test.dir/qr_text_test.cpp.o.d"
  "qr_text_test"
  "qr_text_test.pdb"
  "qr_text_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_text_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
