# Empty dependencies file for qr_chain_test.
# This may be replaced when dependencies are built.
