# Empty dependencies file for record_layout.
# This may be replaced when dependencies are built.
