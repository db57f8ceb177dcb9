# Empty compiler generated dependencies file for guarded_image_input_test.
# This may be replaced when dependencies are built.
