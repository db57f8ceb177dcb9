# Empty compiler generated dependencies file for korvane_headless.
# This may be replaced when dependencies are built.
