# Empty compiler generated dependencies file for qr_text_test.
# This may be replaced when dependencies are built.
