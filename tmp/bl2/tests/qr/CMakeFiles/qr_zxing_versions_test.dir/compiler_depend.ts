# CMAKE generated file: DO NOT EDIT!
# Timestamp file for compiler generated dependencies management for qr_zxing_versions_test.
