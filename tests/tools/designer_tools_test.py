#!/usr/bin/python3
"""The designers' tools against the game itself: the bot's player models, the runner's
CSV rows and scripts/level-map. RUNNER names the built runner (CTest sets it)."""
import collections
import csv
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RUNNER = os.environ.get("RUNNER", os.path.join(ROOT, "build/default/runner"))
LINE = re.compile(r"^level (\d+): (won|lost), player level (\d+), finish line (\S+), "
                  r"money (\d+), ([\d.]+) s$")


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, check=True, **kw)


def play(*args, data=None):
    """Runs the bot headless on a fresh store; returns its per-level lines and whatever
    files it was asked to write (paths relative to the scratch folder)."""
    with tempfile.TemporaryDirectory() as tmp:
        files = {}
        argv = [RUNNER, "--headless", "--bot", "--data-dir", tmp]
        for a in args:
            if a.startswith("@"):
                files[a[1:]] = os.path.join(tmp, a[1:])
                argv.append(files[a[1:]])
            else:
                argv.append(a)
        out = run(argv).stdout
        lines = [l for l in out.splitlines() if LINE.match(l)]
        read = {}
        for name, path in files.items():
            with open(path) as f:
                read[name] = f.read()
        return lines, read


class HumanModel(unittest.TestCase):
    def test_replays_from_its_seed_and_the_seed_matters(self):
        runs = {}
        for key, seed in (("a", "5"), ("b", "5"), ("c", "6")):
            runs[key] = play("--bot-skill", "human", "--bot-seed", seed, "--levels", "3",
                             "--record-input", "@input.json")
        self.assertEqual(len(runs["a"][0]), 3)
        self.assertEqual(runs["a"], runs["b"])  # the lines and every input event
        self.assertNotEqual(runs["a"][1]["input.json"], runs["c"][1]["input.json"])

    def test_idle_touches_once_a_level_and_never_steers(self):
        lines, files = play("--bot-skill", "idle", "--levels", "3", "--record-input",
                            "@input.json")
        self.assertEqual(len(lines), 3)
        actions = json.loads(files["input.json"])
        downs = [a for a in actions if a["action"] == "mouse-down"]
        moves = [a for a in actions if a["action"] == "mouse-move"]
        self.assertEqual(len(downs), 3)
        self.assertLessEqual(len(moves), 1)  # where the finger rests, before the first touch
        if moves:
            self.assertLessEqual(moves[0]["frame"], downs[0]["frame"])


class ResultRows(unittest.TestCase):
    def test_rows_match_the_per_level_lines(self):
        cases = [("perfect", ["--levels", "4"]),
                 # Lost runs (and their cause) on a later level.
                 ("idle", ["--levels", "3", "--from-level", "2"])]
        for model, extra in cases:
            with self.subTest(model=model):
                lines, files = play("--bot-skill", model, *extra, "--results-csv", "@rows.csv")
                rows = list(csv.DictReader(files["rows.csv"].splitlines()))
                self.assertEqual(len(rows), len(lines))
                for line, row in zip(lines, rows):
                    level, result, player, finish, money, seconds = LINE.match(line).groups()
                    self.assertEqual((row["level"], row["model"], row["result"],
                                      row["player_level"], row["finish_line"],
                                      row["money_earned"], row["seconds"]),
                                     (level, model, result, player, finish, money, seconds))
                    road, fin = float(row["road_seconds"]), float(row["finish_seconds"])
                    self.assertAlmostEqual(road + fin, float(seconds), delta=0.11)
                    self.assertEqual(row["loss_cause"] == "", result == "won")
                    for k in ("starting_level", "shield_level", "income_level"):
                        self.assertGreaterEqual(int(row[k]), 1)
                if model == "idle":
                    self.assertEqual(rows[0]["level"], "2")
                    lost = [r for r in rows if r["result"] == "lost"]
                    self.assertTrue(lost)
                    for r in lost:
                        self.assertRegex(r["loss_cause"], r"^(Obstacle_\w+|rival level \d+)$")
                        self.assertEqual(r["road_end_level"], "0")
                else:
                    held = [int(r["money_held"]) for r in rows]
                    self.assertGreater(max(held), 0)
                    self.assertTrue(all(float(r["finish_seconds"]) > 0 for r in rows))


class LevelMap(unittest.TestCase):
    def test_every_object_is_drawn_once_by_kind(self):
        levels = ["1", "6"]
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "map.svg")
            run([sys.executable, os.path.join(ROOT, "scripts/level-map"), *levels, "--out", out,
                 "--runner", RUNNER])
            svg = ET.parse(out).getroot()
            dumps = {}
            for n in levels:
                d = run([RUNNER, "--dump-level", n, "--data-dir", tmp]).stdout
                dumps[n] = json.loads(d)
        ns = "{http://www.w3.org/2000/svg}"
        drawn = collections.Counter()
        for g in svg.iter(ns + "g"):
            gid = g.get("id", "")
            m = re.fullmatch(r"L(\d+)-(\w+?)(?:-(.*))?", gid)
            if not m or m.group(2) in ("road", "bonusRoad", "finishStretch"):
                continue
            marks = [e for e in g.iter(ns + "use")]
            if not marks:  # lines: one path each
                marks = [e for e in g.iter(ns + "path")]
            drawn[(m.group(1), m.group(2), m.group(3) or "")] += len(marks)
        for n, dump in dumps.items():
            want = collections.Counter()
            for o in dump["objects"]:
                variant = ""
                if o["kind"] == "obstacle":
                    variant = o["obstacleType"]
                elif o["kind"] == "collectible":
                    variant = str(o["level"])
                want[(n, o["kind"], variant)] += 1
            got = collections.Counter({k: v for k, v in drawn.items() if k[0] == n})
            self.assertEqual(got, want, f"level {n}")
        self.assertIn(("6", "rival", ""), drawn)
        self.assertIn(("6", "obstacle", "Side"), drawn)


if __name__ == "__main__":
    unittest.main(verbosity=2)
