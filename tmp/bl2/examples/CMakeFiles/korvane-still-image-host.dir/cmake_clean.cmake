file(REMOVE_RECURSE
  "CMakeFiles/korvane-still-image-host.dir/still_image_host.c.o"
  "CMakeFiles/korvane-still-image-host.dir/still_image_host.c.o.d"
  "korvane-still-image-host"
  "korvane-still-image-host.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang C)
  include(CMakeFiles/korvane-still-image-host.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
