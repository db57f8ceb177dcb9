# Empty compiler generated dependencies file for korvane_qr_readers.
# This may be replaced when dependencies are built.
