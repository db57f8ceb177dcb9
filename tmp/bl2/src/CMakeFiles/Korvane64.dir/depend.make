# Empty dependencies file for Korvane64.
# This may be replaced when dependencies are built.
