file(REMOVE_RECURSE
  "CMakeFiles/qr_photos_test.dir/qr_photos_test.cpp.o"
  "CMakeFiles/qr_photos_test.dir/qr_photos_test.cpp.o.d"
  "qr_photos_test"
  "qr_photos_test.pdb"
  "qr_photos_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_photos_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
