file(REMOVE_RECURSE
  "CMakeFiles/korvane_qr_readers.dir/finder_evidence.cpp.o"
  "CMakeFiles/korvane_qr_readers.dir/finder_evidence.cpp.o.d"
  "CMakeFiles/korvane_qr_readers.dir/opencv_reader.cpp.o"
  "CMakeFiles/korvane_qr_readers.dir/opencv_reader.cpp.o.d"
  "CMakeFiles/korvane_qr_readers.dir/reader_chain.cpp.o"
  "CMakeFiles/korvane_qr_readers.dir/reader_chain.cpp.o.d"
  "CMakeFiles/korvane_qr_readers.dir/scaled_copy.cpp.o"
  "CMakeFiles/korvane_qr_readers.dir/scaled_copy.cpp.o.d"
  "CMakeFiles/korvane_qr_readers.dir/text_encoding.cpp.o"
  "CMakeFiles/korvane_qr_readers.dir/text_encoding.cpp.o.d"
  "CMakeFiles/korvane_qr_readers.dir/wechat_reader.cpp.o"
  "CMakeFiles/korvane_qr_readers.dir/wechat_reader.cpp.o.d"
  "CMakeFiles/korvane_qr_readers.dir/zbar_reader.cpp.o"
  "CMakeFiles/korvane_qr_readers.dir/zbar_reader.cpp.o.d"
  "CMakeFiles/korvane_qr_readers.dir/zxing_reader.cpp.o"
  "CMakeFiles/korvane_qr_readers.dir/zxing_reader.cpp.o.d"
  "libkorvane_qr_readers.a"
  "libkorvane_qr_readers.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/korvane_qr_readers.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
