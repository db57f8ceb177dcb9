# The part of wine-run.sh after its settings (tools/windows/build.sh writes it),
# also run alone, with Wine's settings in the environment: wine-run-body.sh PROGRAM [ARGS...]
#
# Every program of the suite writes to its output as it starts. Twice in CI
# here a test failed in 0.01 s with no output at all (Wine's own messages are
# off, WINEDEBUG=-all), and it did not recur in thousands of runs outside CI.
# So a run that fails within 500 ms (Wine itself needs over 100 ms to start a
# program) without writing a byte is taken as Wine failing to start it: it is
# tried once more, and stderr says so with the status. A program that fails
# that way twice, or after it has written or run longer, fails as it is.
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
  status=0
  started=$(date +%s%N)
  wine "$@" >"$out" 2>"$err" || status=$?
  elapsed_ms=$((($(date +%s%N) - started) / 1000000))
  if [[ $status -eq 0 || -s $out || -s $err || $elapsed_ms -ge 500 || $attempt -eq 2 ]]; then
    cat "$out"
    cat "$err" >&2
    exit "$status"
  fi
  note="wine-run: $1 ended with status $status after $elapsed_ms ms and no output, before it could have started; running it once more"
  echo "$note" >&2
  # ctest shows a passing test's output to no one: the log keeps the count.
  [[ -n ${KORVANE_WINE_RETRY_LOG:-} ]] && echo "$note" >>"$KORVANE_WINE_RETRY_LOG"
done
