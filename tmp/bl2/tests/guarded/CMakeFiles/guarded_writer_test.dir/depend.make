# Empty dependencies file for guarded_writer_test.
# This may be replaced when dependencies are built.
