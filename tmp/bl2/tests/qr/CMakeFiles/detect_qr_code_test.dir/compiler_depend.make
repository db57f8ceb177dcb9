# Empty compiler generated dependencies file for detect_qr_code_test.
# This may be replaced when dependencies are built.
