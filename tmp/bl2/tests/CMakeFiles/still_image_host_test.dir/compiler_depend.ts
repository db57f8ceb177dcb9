# CMAKE generated file: DO NOT EDIT!
# Timestamp file for compiler generated dependencies management for still_image_host_test.
