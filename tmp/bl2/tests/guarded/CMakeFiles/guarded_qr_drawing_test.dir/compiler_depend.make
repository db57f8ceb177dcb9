# Empty compiler generated dependencies file for guarded_qr_drawing_test.
# This may be replaced when dependencies are built.
