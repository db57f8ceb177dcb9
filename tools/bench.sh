#!/usr/bin/env bash
# Builds the benchmarks (Release, build-bench/) and runs every bench/*_bench
# program, then prints their figures as readable tables: table vs direct
# OpenCV per operation with the ratio, thread scaling, and the other programs'
# counters, as Markdown (bench/RESULTS.md is one such output). Raw JSON per
# program is kept in build-bench/results/; the configure summary goes to
# standard error.
# Arguments go to every benchmark program (for example --benchmark_filter=Flip).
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
