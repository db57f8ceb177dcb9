file(REMOVE_RECURSE
  "CMakeFiles/csharp_host_test"
  "HostTest.exe"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/csharp_host_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
