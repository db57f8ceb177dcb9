# CMAKE generated file: DO NOT EDIT!
# Timestamp file for compiler generated dependencies management for range_mask_test.
