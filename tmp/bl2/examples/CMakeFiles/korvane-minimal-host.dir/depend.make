# Empty dependencies file for korvane-minimal-host.
# This may be replaced when dependencies are built.
