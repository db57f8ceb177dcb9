# Empty dependencies file for korvane_opencv_calls.
# This may be replaced when dependencies are built.
