#!/usr/bin/env python3
"""What an idle editor costs in Ardour: Ardour's and the X server's share of a
core, read from /proc over SECONDS, with the plug-in's editor closed and then
open and idle (transport stopped, "None (Dummy)" backend), for the plug-in and
for a reference plug-in (JUCE's generic editor, bench/reference). Each run
drives Ardour's own window under Xvfb through tools/tests/ardour/ardour_gui.sh.

  tools/ardour_idle_cpu.py [--build DIR] [--bundle PATH] [--reference PATH]
                           [--seconds N] [--runs N] [--threads] [--only ours|reference]

The reference is built by `ninja -C build reference_juce_instrument_VST3`.
A share is of one core (100 % is one core busy); the load of the machine is
printed beside the figures, since other work on it shows in them.
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
HARNESS = os.path.join(HERE, "tests", "ardour", "ardour_gui.sh")
TICKS = os.sysconf("SC_CLK_TCK")


def harness(step, work, *args):
    result = subprocess.run(["bash", HARNESS, step, work, *args], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"ardour_gui.sh {step}: {result.stderr.strip() or result.stdout.strip()}")
    return result.stdout


def cpu_ticks(pid):
    """The process's user and system time in clock ticks, all its threads."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def thread_ticks(pid):
    ticks = {}
    for task in glob.glob(f"/proc/{pid}/task/*"):
        try:
            with open(os.path.join(task, "stat")) as f:
                head, tail = f.read().rsplit(")", 1)
            fields = tail.split()
            name = head.split("(", 1)[1]
            ticks[(os.path.basename(task), name)] = int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return ticks


def measure(pids, seconds, threads_of=None):
    """Share of a core of each pid over the seconds, and per thread of one."""
    start = time.monotonic()
    before = {name: cpu_ticks(pid) for name, pid in pids.items()}
    threads_before = thread_ticks(threads_of) if threads_of else {}
    time.sleep(seconds)
    after = {name: cpu_ticks(pid) for name, pid in pids.items()}
    threads_after = thread_ticks(threads_of) if threads_of else {}
    elapsed = time.monotonic() - start
    shares = {name: 100.0 * (after[name] - before[name]) / TICKS / elapsed for name in pids}
    threads = {
        key: 100.0 * (value - threads_before.get(key, 0)) / TICKS / elapsed
        for key, value in threads_after.items()
    }
    return shares, threads


def print_threads(threads):
    for (tid, name), share in sorted(threads.items(), key=lambda item: -item[1])[:8]:
        if share >= 0.05:
            print(f"      thread {tid:>7} {name:<16} {share:6.2f} %")


def run_once(label, bundle, name, seconds, settle, show_threads):
    work = tempfile.mkdtemp(prefix="ardour_idle_cpu_")
    try:
        harness("setup", work, bundle, name)
        harness("start", work)
        env = dict(line.split("=", 1) for line in harness("env", work).split())
        pids = {"Ardour": int(env["ARDOUR_PID"]), "X server": int(env["XSERVER_PID"])}
        # What the session's loading started ends first (a measure, not a check).
        time.sleep(settle)
        closed, closed_threads = measure(pids, seconds, pids["Ardour"] if show_threads else None)
        harness("open-editor", work)
        time.sleep(settle)
        opened, open_threads = measure(pids, seconds, pids["Ardour"] if show_threads else None)
        harness("quit", work)
    except BaseException:
        subprocess.run(["bash", HARNESS, "stop", work], capture_output=True)
        raise
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(
        f"  {label:<10} Ardour {closed['Ardour']:5.1f} % -> {opened['Ardour']:5.1f} % ({opened['Ardour'] - closed['Ardour']:+5.1f}),"
        f" X server {closed['X server']:4.1f} % -> {opened['X server']:4.1f} % ({opened['X server'] - closed['X server']:+5.1f})"
        f"   load {os.getloadavg()[0]:.1f}",
        flush=True,
    )
    if show_threads:
        print("    editor closed, Ardour's busiest threads:")
        print_threads(closed_threads)
        print("    editor open, Ardour's busiest threads:")
        print_threads(open_threads)
    return {name: opened[name] - closed[name] for name in pids}


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(HERE), "build"))
    parser.add_argument("--bundle", help="the plug-in (default BUILD/corvanedorer_vst3.vst3)")
    parser.add_argument("--name", default="Corvane DORER", help="the plug-in's name in Ardour")
    parser.add_argument("--reference", help="the reference bundle (default: found in BUILD/bench/reference)")
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--settle", type=float, default=3.0)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--threads", action="store_true", help="Ardour's busiest threads in each state")
    parser.add_argument("--only", choices=["ours", "reference"])
    args = parser.parse_args()

    plugins = []
    if args.only != "reference":
        bundle = args.bundle or os.path.join(args.build, "corvanedorer_vst3.vst3")
        if not os.path.isdir(bundle):
            sys.exit(f"no plug-in bundle at {bundle}: build corvanedorer_vst3 or give --bundle")
        plugins.append(("ours", bundle, args.name))
    if args.only != "ours":
        reference = args.reference
        if reference is None:
            found = glob.glob(os.path.join(args.build, "bench", "reference", "*_artefacts", "*", "VST3", "*.vst3"))
            reference = found[0] if found else None
        if reference is None or not os.path.isdir(reference):
            sys.exit("no reference bundle: build reference_juce_instrument_VST3 or give --reference")
        plugins.append(("reference", reference, "Reference JUCE Instrument"))

    print(f"CPU in Ardour over {args.seconds:g} s, editor closed -> open and idle, {TICKS} ticks a second,"
          f" {os.cpu_count()} cores, load {' '.join(f'{v:.1f}' for v in os.getloadavg())}:")
    costs = {label: [] for label, _, _ in plugins}
    for run in range(args.runs):
        if args.runs > 1:
            print(f"run {run + 1}:")
        for label, bundle, name in plugins:
            costs[label].append(run_once(label, bundle, name, args.seconds, args.settle, args.threads))
    print("the open editor's cost (median of the runs):")
    for label, runs in costs.items():
        print(f"  {label:<10} Ardour {median([r['Ardour'] for r in runs]):+5.1f} % of a core,"
              f" X server {median([r['X server'] for r in runs]):+5.1f} %")
    if len(costs) == 2:
        ours, reference = costs["ours"], costs["reference"]
        for who in ("Ardour", "X server"):
            print(f"  ours over the reference, {who}: "
                  f"{median([r[who] for r in ours]) - median([r[who] for r in reference]):+5.1f} % of a core")
    return 0


if __name__ == "__main__":
    sys.exit(main())
