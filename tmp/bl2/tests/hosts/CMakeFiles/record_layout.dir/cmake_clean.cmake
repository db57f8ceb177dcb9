file(REMOVE_RECURSE
  "CMakeFiles/record_layout.dir/record_layout.c.o"
  "CMakeFiles/record_layout.dir/record_layout.c.o.d"
  "record_layout"
  "record_layout.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang C)
  include(CMakeFiles/record_layout.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
