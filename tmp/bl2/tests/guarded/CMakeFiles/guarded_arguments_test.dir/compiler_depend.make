# Empty compiler generated dependencies file for guarded_arguments_test.
# This may be replaced when dependencies are built.
