#!/usr/bin/env bash
# wine_run_check.sh BODY WORK: runs wine-run.sh's body against a stand-in
# `wine` that plays one case each time: starts and fails silently once, always
# fails silently, fails with output, fails silently after running long.
set -euo pipefail
body=$1 work=$2
rm -rf "$work" && mkdir -p "$work/bin"
unset KORVANE_WINE_RETRY_LOG
cp "$body" "$work/wine-run.sh"
# The stand-in counts its starts in $work/starts and acts as $CASE says.
cat >"$work/bin/wine" <<'WINE'
#!/usr/bin/env bash
echo start >>"$WORK/starts"
starts=$(wc -l <"$WORK/starts")
case $CASE in
  silent-once) [[ $starts -eq 1 ]] && exit 53; echo "ran $*"; echo "to stderr" >&2 ;;
  silent-always) exit 53 ;;
  fails-with-output) echo "failed"; exit 1 ;;
  silent-after-a-while) sleep 0.7; exit 3 ;;
esac
WINE
chmod +x "$work/bin/wine"

failures=0
check() {  # case, expected status, expected starts, expected stdout
  local case=$1 want_status=$2 want_starts=$3 want_out=$4 status=0 out
  rm -f "$work/starts"
  out=$(CASE=$case WORK=$work PATH="$work/bin:$PATH" bash "$work/wine-run.sh" prog.exe a b 2>"$work/stderr") || status=$?
  local starts
  starts=$(wc -l <"$work/starts")
  if [[ $status -ne $want_status || $starts -ne $want_starts || "$out" != "$want_out" ]]; then
    echo "FAIL $case: status $status (want $want_status), starts $starts (want $want_starts), out '$out' (want '$want_out')"
    cat "$work/stderr"
    failures=$((failures + 1))
  else
    echo "ok   $case: status $status after $starts start(s)"
  fi
}
export KORVANE_WINE_RETRY_LOG=$work/retries.log
check silent-once 0 2 "ran prog.exe a b"
[[ $(wc -l <"$KORVANE_WINE_RETRY_LOG") -eq 1 ]] || { echo "FAIL silent-once: the retry was not logged"; failures=$((failures + 1)); }
grep -q "to stderr" "$work/stderr" || { echo "FAIL silent-once: the program's stderr was lost"; failures=$((failures + 1)); }
grep -q "status 53" "$work/stderr" || { echo "FAIL silent-once: the retry was not reported"; failures=$((failures + 1)); }
check silent-always 53 2 ""
check fails-with-output 1 1 "failed"
check silent-after-a-while 3 1 ""
exit $((failures > 0))
