file(REMOVE_RECURSE
  "CMakeFiles/korvane_c_header_check.dir/boundary/c_header_check.c.o"
  "CMakeFiles/korvane_c_header_check.dir/boundary/c_header_check.c.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang C)
  include(CMakeFiles/korvane_c_header_check.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
