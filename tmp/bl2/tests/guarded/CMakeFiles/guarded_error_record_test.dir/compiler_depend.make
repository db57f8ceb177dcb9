# Empty compiler generated dependencies file for guarded_error_record_test.
# This may be replaced when dependencies are built.
