# Empty dependencies file for video_saturate_test.
# This may be replaced when dependencies are built.
