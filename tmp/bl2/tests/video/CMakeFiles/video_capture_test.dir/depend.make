# Empty dependencies file for video_capture_test.
# This may be replaced when dependencies are built.
