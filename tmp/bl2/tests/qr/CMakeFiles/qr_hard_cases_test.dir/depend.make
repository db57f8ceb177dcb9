# Empty dependencies file for qr_hard_cases_test.
# This may be replaced when dependencies are built.
