file(REMOVE_RECURSE
  "CMakeFiles/korvane-minimal-host.dir/minimal_host.c.o"
  "CMakeFiles/korvane-minimal-host.dir/minimal_host.c.o.d"
  "korvane-minimal-host"
  "korvane-minimal-host.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang C)
  include(CMakeFiles/korvane-minimal-host.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
