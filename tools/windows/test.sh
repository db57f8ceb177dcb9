#!/usr/bin/env bash
# Cross-builds the library and its C/C++ test suite for Windows x64
# (tools/windows/build.sh) and runs the suite under Wine through ctest, each
# test program loading Korvane64.dll with LoadLibrary as a Windows host does.
# Then prints how many tests ran, passed and were skipped, with the reasons.
#
#   tools/windows/test.sh [-j JOBS] [CMAKE_ARGS...]
#
# Everything it needs (mingw-w64, Wine, the dependencies) is installed or built
# on first use; a private Wine prefix lives under the cache.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

jobs=${KORVANE_JOBS:-6}
args=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    -j) jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    *) args+=("$1"); shift ;;
  esac
done

build=$(bash "$here/build.sh" -j "$jobs" "${args[@]}")
korvane_wine_setup

# Tests that fail for a reason outside the Windows build, left out here by name
# and listed at the end until the reason is gone: NAME|REASON.
known_failures=()
exclude=()
for entry in "${known_failures[@]}"; do exclude+=("${entry%%|*}"); done
exclude_regex=$(IFS='|'; echo "${exclude[*]}")

status=0
rm -f "$build/wine-retries.log"
ctest --test-dir "$build" -j "$jobs" --output-on-failure --output-junit "$build/windows-tests.xml" \
  ${exclude_regex:+-E "$exclude_regex"} || status=$?

# The summary: counts, and each reason for a skip with how many tests it covers.
/usr/bin/python3 - "$build/windows-tests.xml" <<'PY' || true
import collections, re, sys, xml.etree.ElementTree as tree
cases = tree.parse(sys.argv[1]).getroot().iter("testcase")
counts, reasons = collections.Counter(), collections.Counter()
for case in cases:
    status = case.get("status", "run")
    status = "skipped" if status in ("notrun", "disabled") else status
    counts[status] += 1
    if status != "skipped":
        continue
    out = "".join(node.text or "" for node in case.iter("system-out"))
    match = re.search(r"SKIPPED: (.*)", out) or re.search(r"Skipped\n(.+)", out)
    reasons[(match.group(1).strip() if match else "no reason printed")[:160]] += 1
print("windows tests under Wine: %d run, %d passed, %d failed, %d skipped"
      % (counts["run"] + counts["fail"], counts["run"], counts["fail"], counts["skipped"]))
for reason, n in reasons.most_common():
    print("  skipped %3d: %s" % (n, reason))
PY
if [[ -s "$build/wine-retries.log" ]]; then
  echo "windows tests: Wine failed silently to start a program $(wc -l <"$build/wine-retries.log") time(s); each was run once more:"
  sed 's/^/  /' "$build/wine-retries.log"
fi
for entry in "${known_failures[@]}"; do
  echo "windows tests: left out (known failure): ${entry%%|*}: ${entry#*|}"
done
exit "$status"
