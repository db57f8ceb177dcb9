#!/usr/bin/env python3
"""Prints Google Benchmark JSON results as Markdown tables.

- Programs whose benchmarks carry table_us/direct_us/ratio counters (table call
  against direct OpenCV): one row per operation, size and type, median of the
  repetitions.
- The thread scaling program (frames_per_second with several thread counts):
  throughput and speed-up against one thread.
- Any other program: its benchmarks with time and every counter.
Usage: bench_report.py result.json...
"""
import json
import os
import sys


def load(path):
    with open(path) as f:
        return json.load(f)["benchmarks"]


def medians(benchmarks):
    """Median aggregates where there are repetitions, plain runs otherwise."""
    aggregated = [b for b in benchmarks if b.get("run_type") == "aggregate"]
    if aggregated:
        return [b for b in aggregated if b.get("aggregate_name") == "median"]
    return [b for b in benchmarks if b.get("run_type", "iteration") == "iteration"]


def fmt(value):
    if isinstance(value, float):
        if value >= 1000:
            return f"{value:,.0f}"
        if value >= 10:
            return f"{value:.1f}"
        return f"{value:.3f}"
    return str(value)


def table(headers, rows):
    print("| " + " | ".join(headers) + " |")
    print("|" + "|".join("---" for _ in headers) + "|")
    for row in rows:
        print("| " + " | ".join(fmt(c) for c in row) + " |")
    print()


def counters(b):
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
            "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
            "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message"}
    return {k: v for k, v in b.items() if k not in skip and isinstance(v, (int, float))}


def duration(b):
    """The benchmark's real time in a unit that suits it."""
    if b.get("error_occurred"):
        return "skipped: " + b.get("error_message", "error")
    ns = b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def report_ratios(name, runs):
    print(f"### {name}: table call vs direct OpenCV (median of repetitions)\n")
    rows, worst, control = [], None, None
    for b in runs:
        parts = b["run_name"].split("/")
        op, size, kind = (parts + ["", "", ""])[:3]
        rows.append([op, size, kind, b["table_us"], b["direct_us"], f"{b['ratio']:.3f}"])
        # Control rows time direct against direct: they show the measurement's own spread.
        key = "control" if op.startswith("Control") else "op"
        if key == "control":
            control = b if control is None or b["ratio"] > control["ratio"] else control
        elif worst is None or b["ratio"] > worst["ratio"]:
            worst = b
    table(["operation", "size", "type", "table µs", "direct µs", "ratio"], rows)
    if worst:
        print(f"Largest ratio of an operation: {worst['ratio']:.3f} ({worst['run_name'].rsplit('/', 1)[0]})")
    if control:
        print(f"Largest ratio of the direct-vs-direct control: {control['ratio']:.3f}")
    print()


def report_scaling(name, runs):
    """One table per benchmark family (the library's processors, the same chain in direct OpenCV)."""
    families = {}
    for b in runs:
        families.setdefault(b["run_name"].split("/")[0], []).append(b)
    for family, family_runs in families.items():
        print(f"### {name}: {family}, N threads\n")
        family_runs = sorted(family_runs, key=lambda b: b.get("threads", 1))
        base = family_runs[0]["frames_per_second"]
        rows = [[b.get("threads", 1), b["frames_per_second"], b.get("per_thread", 0.0),
                 f"{b['frames_per_second'] / base:.2f}", b.get("cores_busy", "")] for b in family_runs]
        table(["threads", "frames/s (all)", "frames/s per thread", "speed-up", "cores busy"], rows)


def report_generic(name, runs):
    print(f"### {name}\n")
    keys = []
    for b in runs:
        for k in counters(b):
            if k not in keys:
                keys.append(k)
    rows = [[b["run_name"], duration(b)] + [b.get(k, "") for k in keys] for b in runs]
    table(["benchmark", "time"] + keys, rows)


def main(paths):
    for path in paths:
        name = os.path.splitext(os.path.basename(path))[0]
        runs = medians(load(path))
        if not runs:
            continue
        if all("ratio" in b and "table_us" in b for b in runs):
            report_ratios(name, runs)
        elif all("frames_per_second" in b for b in runs) and len({b.get("threads", 1) for b in runs}) > 1:
            report_scaling(name, runs)
        else:
            report_generic(name, runs)


if __name__ == "__main__":
    main(sys.argv[1:])
