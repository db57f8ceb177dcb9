file(REMOVE_RECURSE
  "CMakeFiles/korvane_headless.dir/headless.cpp.o"
  "CMakeFiles/korvane_headless.dir/headless.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/korvane_headless.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
