# Empty dependencies file for qr_photos_test.
# This may be replaced when dependencies are built.
