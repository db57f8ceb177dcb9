file(REMOVE_RECURSE
  "CMakeFiles/qr_chain_test.dir/qr_chain_test.cpp.o"
  "CMakeFiles/qr_chain_test.dir/qr_chain_test.cpp.o.d"
  "qr_chain_test"
  "qr_chain_test.pdb"
  "qr_chain_test[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_chain_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
