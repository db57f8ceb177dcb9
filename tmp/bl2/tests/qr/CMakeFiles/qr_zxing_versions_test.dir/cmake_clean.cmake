file(REMOVE_RECURSE
  "CMakeFiles/qr_zxing_versions_test.dir/qr_zxing_versions_test.cpp.o"
  "CMakeFiles/qr_zxing_versions_test.dir/qr_zxing_versions_test.cpp.o.d"
  "qr_zxing_versions_test"
  "qr_zxing_versions_test.pdb"
  "qr_zxing_versions_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_zxing_versions_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
