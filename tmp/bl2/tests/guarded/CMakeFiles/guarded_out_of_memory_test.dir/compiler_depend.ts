# CMAKE generated file: DO NOT EDIT!
# Timestamp file for compiler generated dependencies management for guarded_out_of_memory_test.
