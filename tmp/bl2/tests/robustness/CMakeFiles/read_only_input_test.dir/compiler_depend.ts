# CMAKE generated file: DO NOT EDIT!
# Timestamp file for compiler generated dependencies management for read_only_input_test.
