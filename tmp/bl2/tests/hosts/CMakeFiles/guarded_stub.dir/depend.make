# Empty dependencies file for guarded_stub.
# This may be replaced when dependencies are built.
