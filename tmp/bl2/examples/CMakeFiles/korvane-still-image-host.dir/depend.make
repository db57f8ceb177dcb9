# Empty dependencies file for korvane-still-image-host.
# This may be replaced when dependencies are built.
