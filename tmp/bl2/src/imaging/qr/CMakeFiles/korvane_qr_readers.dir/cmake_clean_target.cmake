file(REMOVE_RECURSE
  "libkorvane_qr_readers.a"
)
