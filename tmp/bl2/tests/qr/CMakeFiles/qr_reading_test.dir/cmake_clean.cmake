file(REMOVE_RECURSE
  "CMakeFiles/qr_reading_test.dir/qr_reading_test.cpp.o"
  "CMakeFiles/qr_reading_test.dir/qr_reading_test.cpp.o.d"
  "qr_reading_test"
  "qr_reading_test.pdb"
  "qr_reading_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_reading_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
