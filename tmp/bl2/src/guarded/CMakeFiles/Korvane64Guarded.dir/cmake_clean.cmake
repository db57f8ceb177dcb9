file(REMOVE_RECURSE
  "../libKorvane64Guarded.pdb"
  "../libKorvane64Guarded.so"
  "../libKorvane64Guarded.so.0"
  "../libKorvane64Guarded.so.0.1.0"
  "CMakeFiles/Korvane64Guarded.dir/create_guarded_instance.cpp.o"
  "CMakeFiles/Korvane64Guarded.dir/create_guarded_instance.cpp.o.d"
  "CMakeFiles/Korvane64Guarded.dir/entry_checks.cpp.o"
  "CMakeFiles/Korvane64Guarded.dir/entry_checks.cpp.o.d"
  "CMakeFiles/Korvane64Guarded.dir/error_state.cpp.o"
  "CMakeFiles/Korvane64Guarded.dir/error_state.cpp.o.d"
  "CMakeFiles/Korvane64Guarded.dir/guarded_entries.cpp.o"
  "CMakeFiles/Korvane64Guarded.dir/guarded_entries.cpp.o.d"
  "CMakeFiles/Korvane64Guarded.dir/recording_checks.cpp.o"
  "CMakeFiles/Korvane64Guarded.dir/recording_checks.cpp.o.d"
  "CMakeFiles/Korvane64Guarded.dir/writer_settings.cpp.o"
  "CMakeFiles/Korvane64Guarded.dir/writer_settings.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/Korvane64Guarded.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
