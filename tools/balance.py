#!/usr/bin/python3
"""The balance of a build, measured: reads the CSV reports of scripted-player runs
(scrapworks --headless --bot --report FILE) and writes docs/balance.md with the milestone times,
the income by phase and the customers' give-ups, and a plot of gold, parts and cars over time.

    tools/balance.py --markdown docs/balance.md --plot docs/balance.png run-1.csv run-2.csv ...

Each report's file name ends in "-<seed>.csv"; the seed labels its line on the plot.
"""
import argparse
import csv
import os
import re
import statistics
import sys

import matplotlib

matplotlib.use("Agg")  # no display: straight to the PNG
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.ticker import MaxNLocator  # noqa: E402

# The milestones in the order a player meets them, and the phases between them.
MILESTONES = ["first car", "first parking", "first money", "Snack Bar opened", "Souvenirs opened",
              "Donut Arena opened", "Circuit opened"]
PHASES = [("first money", "Snack Bar opened", "the drag strip alone"),
          ("Snack Bar opened", "Souvenirs opened", "with the snack bar"),
          ("Souvenirs opened", "Donut Arena opened", "with both shops"),
          ("Donut Arena opened", "Circuit opened", "with the donut arena"),
          ("Circuit opened", None, "everything open")]


class Run:
    def __init__(self, path):
        self.path = path
        match = re.search(r"-(\d+)\.csv$", os.path.basename(path))
        self.seed = match.group(1) if match else os.path.basename(path)
        self.samples = []     # (seconds, gold, parts, cars, parked, earned, claims, giveups)
        self.milestones = {}  # name -> (seconds, earned)
        with open(path, newline="") as f:
            for row in csv.DictReader(f):
                seconds = float(row["seconds"])
                figures = [int(row[k]) for k in ("gold", "parts", "cars", "parked", "earned", "claims", "giveups")]
                if row["milestone"]:
                    self.milestones.setdefault(row["milestone"], (seconds, figures[4]))
                else:
                    self.samples.append((seconds, *figures))
        if not self.samples:
            raise ValueError(f"{path}: no rows")

    @property
    def end(self):
        return self.samples[-1]


def minutes(seconds):
    return f"{seconds / 60:.1f}"


def milestone_table(runs):
    lines = ["| Milestone | Median (min) | Fastest – slowest (min) | Reached in |", "|---|---|---|---|"]
    for name in MILESTONES:
        times = [run.milestones[name][0] for run in runs if name in run.milestones]
        if not times:
            lines.append(f"| {name} | – | – | 0 of {len(runs)} runs |")
            continue
        lines.append(f"| {name} | {minutes(statistics.median(times))} | {minutes(min(times))} – {minutes(max(times))} "
                     f"| {len(times)} of {len(runs)} runs |")
    return lines


def income_table(runs):
    lines = ["| Phase | From – to | Median gold a minute | Lowest – highest | Runs |", "|---|---|---|---|---|"]
    for start, stop, label in PHASES:
        rates = []
        for run in runs:
            if start not in run.milestones:
                continue
            begin, begin_earned = run.milestones[start]
            if stop is None:
                finish, finish_earned = run.end[0], run.end[5]
            elif stop in run.milestones:
                finish, finish_earned = run.milestones[stop]
            else:
                continue
            if finish - begin < 60:
                continue  # too short to say
            # Collected gold: the money was earned while it lay on the stacks, so the rate is the
            # collected gold over the phase. The milestones' own rows count the gold collected up to
            # them: a stack fetched in the last seconds before a purchase paid for it.
            earned = finish_earned - begin_earned
            rates.append(earned / ((finish - begin) / 60))
        to = stop if stop else "end of run"
        if rates:
            lines.append(f"| {label} | {start} – {to} | {statistics.median(rates):.0f} | {min(rates):.0f} – {max(rates):.0f} "
                         f"| {len(rates)} |")
        else:
            lines.append(f"| {label} | {start} – {to} | – | – | 0 |")
    return lines


# What a newcomer's first three quarters of an hour should reach, at the latest, on every seed.
GOALS = [("first car", 2), ("first money", 4), ("Snack Bar opened", 10), ("Souvenirs opened", 45),
         ("Donut Arena opened", 45), ("Circuit opened", 45)]


def guided_tables(runs, scripted):
    """The guided player's milestones beside the scripted player's, per seed, and the goals."""
    by_seed = {run.seed: run for run in scripted}
    lines = ["| Seed | " + " | ".join(MILESTONES) + " |", "|---|" + "---|" * len(MILESTONES)]
    for run in runs:
        cells = []
        for name in MILESTONES:
            guided = f"{minutes(run.milestones[name][0])}" if name in run.milestones else "–"
            other = by_seed.get(run.seed)
            theirs = f"{minutes(other.milestones[name][0])}" if other and name in other.milestones else "–"
            cells.append(f"{guided} ({theirs})")
        lines.append(f"| {run.seed} | " + " | ".join(cells) + " |")
    lines += ["", "| Goal | At the latest (min) | Slowest seed (min) | Met on |", "|---|---|---|---|"]
    for name, limit in GOALS:
        times = [run.milestones[name][0] / 60 if name in run.milestones else None for run in runs]
        met = sum(1 for t in times if t is not None and t <= limit)
        slowest = "not reached on every seed" if None in times else f"{max(times):.1f}"
        lines.append(f"| {name} | {limit} | {slowest} | {met} of {len(runs)} seeds |")
    return lines


def giveups(runs):
    claims = sum(run.end[6] for run in runs)
    given = sum(run.end[7] for run in runs)
    per_run = [(run.seed, run.end[7], run.end[6]) for run in runs]
    rate = 100.0 * given / claims if claims else 0.0
    lines = [f"Over all runs: **{given} give-ups in {claims} claims, {rate:.2f} per hundred**.", "",
             "| Seed | Give-ups | Claims |", "|---|---|---|"]
    lines += [f"| {seed} | {g} | {c} |" for seed, g, c in per_run]
    return lines


def plot(runs, path):
    fig, axes = plt.subplots(3, 1, figsize=(10, 11), sharex=True)
    for run in runs:
        t = [s[0] / 60 for s in run.samples]
        line, = axes[0].plot(t, [s[1] for s in run.samples], linewidth=1, label=f"seed {run.seed}")
        axes[1].plot(t, [s[2] for s in run.samples], linewidth=1, color=line.get_color())
        axes[2].step(t, [s[3] for s in run.samples], linewidth=1, where="post", color=line.get_color())
        for name in MILESTONES[3:]:
            if name in run.milestones:
                axes[0].axvline(run.milestones[name][0] / 60, color=line.get_color(), alpha=0.15, linewidth=0.8)
    axes[0].set_ylabel("gold")
    axes[1].set_ylabel("engine parts")
    axes[2].set_ylabel("cars owned")
    axes[2].yaxis.set_major_locator(MaxNLocator(integer=True))
    axes[2].set_xlabel("game time (minutes)")
    axes[0].set_title("Scripted player, one line per seed (faint lines: a building opens)")
    axes[0].legend(loc="upper left", fontsize=8, ncol=4)
    for ax in axes:
        ax.grid(True, alpha=0.3)
    fig.tight_layout()
    fig.savefig(path, dpi=80)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--markdown", required=True)
    parser.add_argument("--plot", required=True)
    parser.add_argument("--seconds", type=float, default=None, help="game seconds each run lasted")
    parser.add_argument("--guided", nargs="*", default=[], help="the guided player's reports (--bot guided)")
    parser.add_argument("reports", nargs="+")
    args = parser.parse_args()
    order = lambda r: int(r.seed) if r.seed.isdigit() else 0  # noqa: E731
    try:
        runs = sorted((Run(p) for p in args.reports), key=order)
        guided = sorted((Run(p) for p in args.guided), key=order)
    except (OSError, ValueError, KeyError) as error:
        sys.exit(f"balance: {error}")

    plot(runs, args.plot)
    length = args.seconds if args.seconds else runs[0].end[0]
    seeds = ", ".join(run.seed for run in runs)
    text = [
        "# Balance — measured",
        "",
        "Written by `make balance`; do not edit by hand. The scripted player (`scrapworks --headless",
        f"--bot`) plays a fresh save for {minutes(length)} minutes of game time on each of the seeds",
        f"{seeds}, and each run's `--report` is summed up here. Change a value in `game/content/`, run",
        "`make balance` again and compare this page (and the plot) with the one in git.",
        "",
        "The scripted player aims perfectly and never looks around; a new player is slower in the yard",
        "(about one and a half times, see `tuning.md`), so read these times as the fastest a player goes.",
        "",
        "## Milestones",
        "",
        *milestone_table(runs),
        "",
        *([] if not guided else [
            "## The guided player",
            "",
            "`scrapworks --headless --bot guided` plays the same seeds by what the screen shows: it walks",
            "towards the arrow, the trail and the quiet guide's edge marker, breaks the piles and picks up",
            "the parts it sees, taps only the buttons a panel shows, and waits 0.3 to 0.8 s before acting",
            "on anything new. It knows neither the layout nor the save. Minutes of game time at each",
            "milestone; in brackets the scripted player's on the same seed.",
            "",
            *guided_tables(guided, runs),
            "",
        ]),
        "## Income by phase",
        "",
        "Gold collected from the stacks per minute of game time, between two milestones.",
        "",
        *income_table(runs),
        "",
        "## Customers",
        "",
        "A claim is a customer choosing a viewing point; a give-up is a claim dropped because the point",
        "could not be reached.",
        "",
        *giveups(runs),
        "",
        "## Gold, parts and cars over time",
        "",
        f"![gold, engine parts and owned cars over time, one line per seed]({os.path.basename(args.plot)})",
        "",
    ]
    with open(args.markdown, "w") as f:
        f.write("\n".join(text))


if __name__ == "__main__":
    main()
