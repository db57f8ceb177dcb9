file(REMOVE_RECURSE
  "CMakeFiles/pascal_host_test"
  "host_test"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/pascal_host_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
