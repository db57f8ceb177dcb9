# Empty custom commands generated dependencies file for csharp_host_test.
# This may be replaced when dependencies are built.
