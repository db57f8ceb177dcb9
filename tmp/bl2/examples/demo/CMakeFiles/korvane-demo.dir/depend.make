# Empty dependencies file for korvane-demo.
# This may be replaced when dependencies are built.
