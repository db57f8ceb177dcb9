#!/usr/bin/env bash
# Builds the benchmarks (Release, build-bench/) and runs every bench/*_bench
# program, the thread scaling a second time with OpenCV's pool limited from
# outside (--opencv_pool=caller), and the Python binding's benchmark against
# cv2 (bench/python_ops_bench.py, with /usr/bin/python3); then prints their
# figures as readable tables: table vs direct OpenCV per operation with the
# ratio, thread scaling, the other programs' counters and the Python table, as
# Markdown (bench/RESULTS.md is one such output). Raw JSON per program is kept
# in build-bench/results/; the configure summary goes to standard error.
# Arguments go to every C++ benchmark program (for example --benchmark_filter=Flip).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
results="$build/results"

"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_BENCHMARKS=ON \
  -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_EXAMPLES=OFF | { grep "^-- Korvane64" >&2 || true; }
cmake --build "$build" -j "$(nproc)" >/dev/null

load=$(cut -d ' ' -f 1-3 /proc/loadavg)
rm -rf "$results"
mkdir -p "$results"
for program in "$build"/bench/*_bench; do
  name=$(basename "$program")
  echo "running $name ..." >&2
  "$program" --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@" >"$results/$name.txt"
done
echo "running scaling_bench --opencv_pool=caller ..." >&2
"$build/bench/scaling_bench" --opencv_pool=caller --benchmark_out="$results/scaling_bench_pool_caller.json" \
  --benchmark_out_format=json "$@" >"$results/scaling_bench_pool_caller.txt"
echo "running python_ops_bench.py ..." >&2
mkdir -p "$results/python"
KORVANE64_LIBRARY="$build/src/libKorvane64.so" PYTHONPATH="$root/hosts/python" \
  /usr/bin/python3 "$root/bench/python_ops_bench.py" --json "$results/python/python_ops_bench.json" \
  >"$results/python/python_ops_bench.md"

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "# Benchmark results"
echo
echo "One run of \`bash tools/bench.sh\` (Release build)."
echo
echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "- cores (nproc): $(nproc); CPU: ${cpu:-unknown}; load average before the run: $load"
echo "- OpenCV $(pkg-config --modversion opencv4 2>/dev/null || echo '?'), $(uname -sm)"
echo
python3 "$root/tools/bench_report.py" "$results"/*.json
echo
echo "### python_ops_bench: the Python binding against cv2 (µs per call, median of interleaved blocks)"
echo
cat "$results/python/python_ops_bench.md"
