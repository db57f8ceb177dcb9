# Empty dependencies file for korvane_c_header_check.
# This may be replaced when dependencies are built.
