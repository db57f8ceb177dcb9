# CMAKE generated file: DO NOT EDIT!
# Timestamp file for compiler generated dependencies management for guarded_table_test.
