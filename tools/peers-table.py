#!/usr/bin/env python3
"""Runs bench_peers once, pinned to one processor, and prints one Markdown
table: each row's figure here, each peer's, how many times faster than the
fastest peer this library is, and memset/memcpy of the same bytes (for the
diagonals and filled circles: bare loops of stores of the same pixels).

    tools/peers-table.py [--bench PATH] [--cpu N] [--repetitions N] [-- bench args]

Figures are medians over the repetitions, which run interleaved in random
order so that a change of load touches every row alike. Times are the
thread's CPU time, which a machine shared with other work disturbs less
than wall time.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

OURS = "vellumark"
YARDSTICKS = ("memset", "memcpy", "stores")
PEERS = ("allegro4", "sdl2", "pixman")

ROWS = [
    ("point_8", "single point, 8-bit"),
    ("point_32", "single point, 32-bit"),
    ("hline_8", "full-width horizontal line, 8-bit"),
    ("hline_32", "full-width horizontal line, 32-bit"),
    ("box_8", "filled box 640x480, 8-bit"),
    ("box_32", "filled box 640x480, 32-bit"),
    ("diagonals_8", "sweep of the 1119 diagonals, 8-bit"),
    ("diagonals_32", "sweep of the 1119 diagonals, 32-bit"),
    ("circle_8", "circle outline r = 20, 8-bit"),
    ("circle_32", "circle outline r = 20, 32-bit"),
    ("filled_circle_8", "filled circle r = 20, 8-bit"),
    ("filled_circle_32", "filled circle r = 20, 32-bit"),
    ("text_8", "80 characters of 8x8 text, 8-bit"),
    ("text_32", "80 characters of 8x8 text, 32-bit"),
    ("indexed_to_32", "indexed -> 32 conversion, 256 colours"),
    ("indexed16_to_32", "indexed -> 32 conversion, 16 colours"),
    ("16_to_32", "16 -> 32 conversion"),
    ("32_to_16", "32 -> 16 conversion"),
    ("32_to_24", "32 -> 24 conversion"),
]


def default_bench():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, "..", "build", "release", "bench", "peers", "bench_peers")


def run(bench, cpu, repetitions, extra):
    command = ["taskset", "-c", str(cpu), bench, "--benchmark_format=json",
               f"--benchmark_repetitions={repetitions}", "--benchmark_enable_random_interleaving=true",
               "--benchmark_report_aggregates_only=false"] + extra
    out = subprocess.run(command, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    return json.loads(out)


def medians(report):
    """(row, library) -> (median CPU ns per iteration, median Mpixel/s or None)."""
    samples = {}
    for b in report["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        row, library = b["run_name"].split("/", 1)
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        samples.setdefault((row, library), []).append((b["cpu_time"] * scale, b.get("Mpixel/s")))
    result = {}
    for key, values in samples.items():
        rate = [v[1] for v in values if v[1] is not None]
        result[key] = (statistics.median(v[0] for v in values), statistics.median(rate) if rate else None)
    return result


def show(figure):
    if figure is None:
        return "—"
    ns, rate = figure
    if rate is not None:
        return f"{rate:,.0f} Mpx/s"
    if ns >= 1e6:
        return f"{ns / 1e6:,.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:,.1f} µs"
    return f"{ns:,.1f} ns"


def processor():
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown processor"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", default=default_bench())
    parser.add_argument("--cpu", type=int, default=os.cpu_count() - 1)
    parser.add_argument("--repetitions", type=int, default=9)
    parser.add_argument("extra", nargs="*", help="further arguments for bench_peers")
    args = parser.parse_args()

    report = run(args.bench, args.cpu, args.repetitions, args.extra)
    figures = medians(report)
    load = report.get("context", {}).get("load_avg", [])

    print(f"Measured on {processor()}, pinned to processor {args.cpu}, medians of {args.repetitions} "
          f"repetitions (CPU time); load average at the start {', '.join(f'{x:.2f}' for x in load)}.")
    print()
    print(f"| work (640x480) | this library | {' | '.join(PEERS)} | fastest peer / this | memset, memcpy or bare stores |")
    print("|---|---|" + "---|" * len(PEERS) + "---|---|")
    for row, title in ROWS:
        ours = figures.get((row, OURS))
        if ours is None:
            continue
        peers = [figures.get((row, p)) for p in PEERS]
        present = [p for p in peers if p is not None]
        ratio = "—"
        if present:
            fastest = min(p[0] for p in present)
            ratio = f"{fastest / ours[0]:.2f}"
        yardstick = next((figures[(row, y)] for y in YARDSTICKS if (row, y) in figures), None)
        print(f"| {title} | {show(ours)} | {' | '.join(show(p) for p in peers)} | {ratio} | {show(yardstick)} |")
    narrowing = figures.get(("32_to_16", "narrowing"))
    if narrowing is not None:
        print()
        print(f"32 -> 16 reads twice the bytes it writes: a bare SSE2 loop that only reads each pixel and "
              f"writes 16 bits of it takes {show(narrowing)} here.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
