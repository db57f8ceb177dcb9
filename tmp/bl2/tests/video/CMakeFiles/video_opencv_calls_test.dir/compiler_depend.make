# Empty compiler generated dependencies file for video_opencv_calls_test.
# This may be replaced when dependencies are built.
