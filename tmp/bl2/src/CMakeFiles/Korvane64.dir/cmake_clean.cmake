file(REMOVE_RECURSE
  "CMakeFiles/Korvane64.dir/boundary/create_instance.cpp.o"
  "CMakeFiles/Korvane64.dir/boundary/create_instance.cpp.o.d"
  "CMakeFiles/Korvane64.dir/boundary/dll_main.cpp.o"
  "CMakeFiles/Korvane64.dir/boundary/dll_main.cpp.o.d"
  "CMakeFiles/Korvane64.dir/boundary/entries.cpp.o"
  "CMakeFiles/Korvane64.dir/boundary/entries.cpp.o.d"
  "CMakeFiles/Korvane64.dir/imaging/basic_operations.cpp.o"
  "CMakeFiles/Korvane64.dir/imaging/basic_operations.cpp.o.d"
  "CMakeFiles/Korvane64.dir/imaging/connected_components.cpp.o"
  "CMakeFiles/Korvane64.dir/imaging/connected_components.cpp.o.d"
  "CMakeFiles/Korvane64.dir/imaging/qr_code.cpp.o"
  "CMakeFiles/Korvane64.dir/imaging/qr_code.cpp.o.d"
  "CMakeFiles/Korvane64.dir/imaging/range_mask.cpp.o"
  "CMakeFiles/Korvane64.dir/imaging/range_mask.cpp.o.d"
  "CMakeFiles/Korvane64.dir/processor/korvane.cpp.o"
  "CMakeFiles/Korvane64.dir/processor/korvane.cpp.o.d"
  "CMakeFiles/Korvane64.dir/video/capture.cpp.o"
  "CMakeFiles/Korvane64.dir/video/capture.cpp.o.d"
  "CMakeFiles/Korvane64.dir/video/recording.cpp.o"
  "CMakeFiles/Korvane64.dir/video/recording.cpp.o.d"
  "libKorvane64.pdb"
  "libKorvane64.so"
  "libKorvane64.so.0"
  "libKorvane64.so.0.1.0"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/Korvane64.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
