file(REMOVE_RECURSE
  "CMakeFiles/guarded_stub.dir/guarded_stub.c.o"
  "CMakeFiles/guarded_stub.dir/guarded_stub.c.o.d"
  "libguarded_stub.pdb"
  "libguarded_stub.so"
)

# Per-language clean rules from dependency scanning.
foreach(lang C)
  include(CMakeFiles/guarded_stub.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
