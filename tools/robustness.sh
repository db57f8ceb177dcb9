#!/usr/bin/env bash
# The sanitizer, fuzz and reduced-build runs, each in its own build folder:
#   build-asan        whole test suite under AddressSanitizer + UndefinedBehaviorSanitizer
#                     (LeakSanitizer included)
#   build-tsan        the threads test under ThreadSanitizer
#   build-fuzz        the image operation fuzzers (Clang), bounded in time: the fast
#                     operations, then DetectQrCode and LabelComponents
#   build-nofallback  whole test suite built without the QR fallback readers; with
#                     Debian's OpenCV, DetectQrCode then cannot decode and the tests
#                     that need a decode skip
# Usage: tools/robustness.sh [asan] [tsan] [fuzz] [nofallback]   (default: all four)
# KORVANE_FUZZ_SECONDS sets the fast operations' fuzzing time (default 60; the slow
# ones get half of it), KORVANE_FUZZ_WORKERS the fuzzing processes per target
# (default: the cores, at most 4). Each target reports its executions per second.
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

# One fuzz target for a time, each in its own folder of build-fuzz/. New inputs
# go to a scratch corpus; the committed seeds stay as they are.
fuzz_target() {  # target, seconds, longest input
  local name=$1 seconds=$2 max_len=$3
  local dir="$root/build-fuzz/runs/$name"
  local work="$dir/corpus" artifacts="$dir/artifacts" log="$dir/fuzz.log" status=0
  mkdir -p "$work" "$artifacts"
  local start=$SECONDS
  # Fork mode: the workers run in child processes; the parent stops at the
  # first failure (a timeout or running out of memory counts, as without fork
  # mode) and exits with its status.
  ASAN_OPTIONS="detect_leaks=1:halt_on_error=1" \
  UBSAN_OPTIONS="suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1" \
    "$root/build-fuzz/tests/robustness/fuzz/$name" -fork="$fuzz_workers" \
      -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
      -ignore_timeouts=0 -ignore_ooms=0 \
      -artifact_prefix="$artifacts/" "$work" "$root/tests/robustness/fuzz/corpus" >"$log" 2>&1 || status=$?
  local elapsed=$((SECONDS - start))
  # The parent reports "#<executions>: cov: ..." each time a worker finishes.
  local executions
  executions=$(sed -n 's/^#\([0-9]*\): cov: .*/\1/p' "$log" | tail -n 1)
  executions=${executions:-0}
  printf '%s: %d executions in %d s, %d per second (fuzzing processes: %d)\n' "$name" "$executions" "$elapsed" \
    $((executions / (elapsed > 0 ? elapsed : 1))) "$fuzz_workers"
  if [[ $status -ne 0 ]] || compgen -G "$artifacts/*" >/dev/null; then
    tail -n 60 "$log" >&2
    echo "fuzz: $name failed (status $status); inputs kept in $artifacts, full log $log" >&2
    return 1
  fi
}

run_fuzz() {
  # The fast operations get the time, the slow ones (QR, component drawing)
  # half of it: each of their inputs costs milliseconds however long they run.
  local seconds=${KORVANE_FUZZ_SECONDS:-60}
  local half=$(((seconds + 1) / 2))
  fuzz_workers=${KORVANE_FUZZ_WORKERS:-$((jobs < 4 ? jobs : 4))}
  echo "== libFuzzer: fast image operations ${seconds}s, slow ones ${half}s, $fuzz_workers workers each (build-fuzz)"
  CC=clang CXX=clang++ configure build-fuzz -DKORVANE_BUILD_FUZZERS=ON -DKORVANE_SANITIZE=address,undefined \
    -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_EXAMPLES=OFF
  cmake --build "$root/build-fuzz" -j "$jobs"
  # The fast harness reads at most 8 KiB of pixels; longer inputs only cost time.
  fuzz_target image_operations_fuzzer "$seconds" 8400
  fuzz_target slow_operations_fuzzer "$half" 12000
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
