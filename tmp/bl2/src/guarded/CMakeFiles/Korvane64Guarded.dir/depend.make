# Empty dependencies file for Korvane64Guarded.
# This may be replaced when dependencies are built.
