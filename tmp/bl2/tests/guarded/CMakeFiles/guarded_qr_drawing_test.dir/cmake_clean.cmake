file(REMOVE_RECURSE
  "CMakeFiles/guarded_qr_drawing_test.dir/guarded_qr_drawing_test.cpp.o"
  "CMakeFiles/guarded_qr_drawing_test.dir/guarded_qr_drawing_test.cpp.o.d"
  "guarded_qr_drawing_test"
  "guarded_qr_drawing_test.pdb"
  "guarded_qr_drawing_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/guarded_qr_drawing_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
