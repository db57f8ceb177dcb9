#!/usr/bin/env bash
# The sanitizer, fuzz and reduced-build runs, each in its own build folder:
#   build-asan        whole test suite under AddressSanitizer + UndefinedBehaviorSanitizer
#                     (LeakSanitizer included)
#   build-tsan        the threads test under ThreadSanitizer
#   build-fuzz        the image operation fuzzer (Clang), bounded in time
#   build-nofallback  whole test suite built without the QR fallback readers; with
#                     Debian's OpenCV, DetectQrCode then cannot decode and the tests
#                     that need a decode skip
# Usage: tools/robustness.sh [asan] [tsan] [fuzz] [nofallback]   (default: all four)
# KORVANE_FUZZ_SECONDS sets the fuzzing time (default 60).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
supp="$root/tools/sanitizers"
jobs=$(nproc)
steps=("$@")
[[ ${#steps[@]} -eq 0 ]] && steps=(asan tsan fuzz nofallback)

"$root/tools/install-deps.sh"

configure() {  # folder, then CMake arguments
  local dir=$1
  shift
  cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

run_asan() {
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer: whole suite (build-asan)"
  configure build-asan -DKORVANE_SANITIZE=address,undefined
  cmake --build "$root/build-asan" -j "$jobs"
  # Full unwinding on malloc: the stacks of leaks then reach the frames the
  # suppressions name.
  ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0" \
  LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
}

run_tsan() {
  echo "== ThreadSanitizer: threads test (build-tsan)"
  configure build-tsan -DKORVANE_SANITIZE=thread -DKORVANE_BUILD_EXAMPLES=OFF
  cmake --build "$root/build-tsan" -j "$jobs" --target threads_test
  TSAN_OPTIONS="suppressions=$supp/tsan.supp:halt_on_error=1:second_deadlock_stack=1" \
    "$root/build-tsan/tests/robustness/threads_test"
}

run_fuzz() {
  local seconds=${KORVANE_FUZZ_SECONDS:-60}
  echo "== libFuzzer: image operations for ${seconds}s (build-fuzz)"
  CC=clang CXX=clang++ configure build-fuzz -DKORVANE_BUILD_FUZZERS=ON -DKORVANE_SANITIZE=address,undefined \
    -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_EXAMPLES=OFF
  cmake --build "$root/build-fuzz" -j "$jobs"
  # New inputs go to a scratch corpus; the committed seeds stay as they are.
  local work="$root/build-fuzz/corpus" artifacts="$root/build-fuzz/artifacts"
  mkdir -p "$work" "$artifacts"
  local log="$root/build-fuzz/fuzz.log" status=0
  ASAN_OPTIONS="detect_leaks=1:halt_on_error=1" \
  UBSAN_OPTIONS="suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1" \
    "$root/build-fuzz/tests/robustness/fuzz/image_operations_fuzzer" \
      -max_total_time="$seconds" -max_len=12000 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$work" "$root/tests/robustness/fuzz/corpus" >"$log" 2>&1 || status=$?
  grep -E '^(#[0-9]+[[:space:]]+(INITED|DONE)|stat::(number_of_executed_units|peak_rss_mb)|Done )' "$log" || true
  if [[ $status -ne 0 ]] || compgen -G "$artifacts/*" >/dev/null; then
    tail -n 60 "$log" >&2
    echo "fuzz: failed (status $status); inputs kept in $artifacts, full log $log" >&2
    return 1
  fi
}

run_nofallback() {
  echo "== Without QR fallback readers: whole suite (build-nofallback)"
  # CMake's warnings go to standard error and stay visible.
  configure build-nofallback -DKORVANE_WITH_ZXING=OFF -DKORVANE_WITH_WECHAT_QRCODE=OFF -DKORVANE_WITH_ZBAR=OFF
  cmake --build "$root/build-nofallback" -j "$jobs"
  ctest --test-dir "$root/build-nofallback" --output-on-failure -j "$jobs"
}

for step in "${steps[@]}"; do
  case $step in
    asan) run_asan ;;
    tsan) run_tsan ;;
    fuzz) run_fuzz ;;
    nofallback) run_nofallback ;;
    *) echo "robustness.sh: unknown step '$step' (asan, tsan, fuzz, nofallback)" >&2; exit 2 ;;
  esac
done
