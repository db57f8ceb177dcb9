# Empty dependencies file for qr_zxing_versions_test.
# This may be replaced when dependencies are built.
