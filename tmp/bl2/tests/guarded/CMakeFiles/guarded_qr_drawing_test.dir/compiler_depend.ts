# CMAKE generated file: DO NOT EDIT!
# Timestamp file for compiler generated dependencies management for guarded_qr_drawing_test.
