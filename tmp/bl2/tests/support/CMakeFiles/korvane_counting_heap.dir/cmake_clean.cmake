file(REMOVE_RECURSE
  "CMakeFiles/korvane_counting_heap.dir/counting_allocator.cpp.o"
  "CMakeFiles/korvane_counting_heap.dir/counting_allocator.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/korvane_counting_heap.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
