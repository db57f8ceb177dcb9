file(REMOVE_RECURSE
  "CMakeFiles/guarded_table_test.dir/guarded_table_test.c.o"
  "CMakeFiles/guarded_table_test.dir/guarded_table_test.c.o.d"
  "guarded_table_test"
  "guarded_table_test.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang C)
  include(CMakeFiles/guarded_table_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
