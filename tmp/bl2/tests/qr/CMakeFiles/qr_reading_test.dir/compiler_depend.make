# Empty compiler generated dependencies file for qr_reading_test.
# This may be replaced when dependencies are built.
