# Empty dependencies file for guarded_table_test.
# This may be replaced when dependencies are built.
