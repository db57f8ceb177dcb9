# Empty dependencies file for korvane_counting_heap.
# This may be replaced when dependencies are built.
