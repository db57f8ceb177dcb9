# CMAKE generated file: DO NOT EDIT!
# Timestamp file for compiler generated dependencies management for detect_qr_code_test.
