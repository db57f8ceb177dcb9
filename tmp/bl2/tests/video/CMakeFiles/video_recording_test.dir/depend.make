# Empty dependencies file for video_recording_test.
# This may be replaced when dependencies are built.
