#!/usr/bin/env python3
"""vantorel-cli against the window's computation (window_digits: Compute, as the window runs
it) and, for --model exact, the solver's collinear points (exact_points), its output read back
by Python's csv and json modules.
Usage: cli_test.py VANTOREL_CLI WINDOW_DIGITS EXACT_POINTS SOURCE_DIR"""
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

cli, window_digits, exact_points, source = sys.argv[1:5]
failures = []
checks = 0
# English whatever the machine's language, unless a case names one.
ENGLISH = {k: v for k, v in os.environ.items() if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES")}
ENGLISH["LANG"] = "C.UTF-8"


def check(condition, what):
    global checks
    checks += 1
    if not condition:
        failures.append(what)
        print("cli: FAIL:", what)


def run(*args, stdin=None, env=None):
    result = subprocess.run([cli, *args], input=stdin, capture_output=True, timeout=60,
                            env=ENGLISH if env is None else env)
    return result.returncode, result.stdout.decode(), result.stderr.decode()


def window(rows):
    """What the window shows for each (m1, m2, sma): l1, velocity, fault, and the doubles."""
    text = "".join("\t".join(row) + "\n" for row in rows)
    out = subprocess.run([window_digits], input=text.encode(), capture_output=True, check=True,
                         timeout=60).stdout.decode()
    return [line.split("\t") for line in out.splitlines()]


POINTS = ("L1", "L2", "L3")


def exact(rows):
    """The solver's exact points for each (m1, m2, sma): {"l1": .., "l2": .., "l3": ..,
    "l1_velocity": .., ...}, each value (the window's digits, the double) or a fault's name."""
    text = "".join("\t".join(row) + "\n" for row in rows)
    out = subprocess.run([exact_points], input=text.encode(), capture_output=True, check=True,
                         timeout=60).stdout.decode()
    names = [p.lower() for p in POINTS] + [p.lower() + "_velocity" for p in POINTS]
    return [{name: field[1:] if field.startswith("!") else
             (field.split(" ")[0], float.fromhex(field.split(" ")[1]))
             for name, field in zip(names, line.split("\t"))} for line in out.splitlines()]


# Across the solver's branches: real systems, equal masses, extreme mass ratios and scales.
PAIRS = [
    ("1.98911E+30", "5.9736E+24", "149597870691"),  # the window's starting system
    ("5.9722E+24", "7.342E+22", "384400000"),  # Earth, Moon
    ("1.98911E+30", "1.8982E+27", "778547200000"),  # Sun, Jupiter
    ("1.303E+22", "1.586E+21", "19596000"),  # Pluto, Charon
    ("2E+30", "1E+30", "1E+11"),  # a binary star, mass ratio 0.5
    ("1", "1", "1"),
    ("1E+30", "1", "1E+11"),
    ("1E+30", "1E-30", "1"),
    ("1", "1E+30", "1E+11"),
    ("1E+300", "1E+300", "1E+100"),
    ("1E-300", "1E-300", "1E-100"),
    ("1.98911E+30", "5.9736E+24", "1E-3"),
    ("7", "3", "123456789.125"),
]
# Each fault, where the window's message reports it.
FAULTS = [
    (("0", "1", "1"), "Division by zero"),
    (("1", "1", "-1"), "Invalid argument"),
    (("1E+308", "1E+308", "1E-300"), "Overflow"),
    (("0", "0", "0"), "Overflow"),
    (("1.303E+22", "1.586E+21", "0"), "Overflow"),  # after L1: its distance stands
]

# The defaults: the window's starting texts.
for args in ([], ["--model", "period", "--point", "l1"], ["1.98911E+30", "5.9736E+24", "149597870691"],
             ["--m1", "1.98911E+30", "--m2=5.9736E+24", "--sma", "149597870691"]):
    status, out, err = run(*args)
    check((status, out, err) == (0, "1491544586.75608\n29489.4285880961\n", ""),
          f"the defaults {args}: {status} {out!r} {err!r}")

# The table of pairs in the window's digits, and with 17 digits the solver's doubles.
for pair, (l1, velocity, fault, l1_hex, velocity_hex) in zip(PAIRS, window(PAIRS)):
    check(fault == "", f"{pair}: the window faults: {fault}")
    status, out, err = run(*pair)
    check((status, out) == (0, f"{l1}\n{velocity}\n"), f"{pair}: {status} {out!r} {err!r}, window {l1} {velocity}")
    status, out, _ = run("--digits", "17", "--format", "json", *pair)
    values = json.loads(out)
    check(values["l1"] == float.fromhex(l1_hex) and values["velocity"] == float.fromhex(velocity_hex),
          f"{pair}: --digits 17 does not round-trip: {out!r}, {l1_hex} {velocity_hex}")

# Every fault: exit 1, the window's message on standard error, in English and in German.
for (pair, name), (l1, velocity, fault, _, _) in zip(FAULTS, window([p for p, _ in FAULTS])):
    check(fault == name, f"{pair}: the window reports {fault!r}, not {name!r}")
    status, out, err = run(*pair)
    expected_out = f"{l1}\n" if l1 else ""
    check(status == 1 and out == expected_out and err.startswith(f"vantorel-cli: {name}\n"),
          f"{pair}: {status} {out!r} {err!r}")
    check(re.search(r"^vantorel-cli: m1 was read as .*, m2 as .*, sma as .*\.$", err, re.M),
          f"{pair}: no readings in {err!r}")
status, _, err = run("--lenient", "1E400", "1", "1")
check(status == 1 and err == "vantorel-cli: Overflow\nvantorel-cli: The text in m1 is too large for a number.\n",
      f"a text too large: {status} {err!r}")
status, _, err = run("1", "1E999", "1")
check(status == 1 and err.startswith("vantorel-cli: Overflow\n"), f"a strict text too large: {status} {err!r}")
german = dict(ENGLISH, LANGUAGE="de", LANG="de_DE.UTF-8", LC_ALL="de_DE.UTF-8")
status, out, _ = run("--format", "csv", env=german)
check(out == "l1,velocity\n1491544586.75608,29489.4285880961\n", f"a German locale's numbers: {out!r}")
status, _, err = run("0", "1", "1", env=german)
check(status == 1 and err.startswith("vantorel-cli: Division durch null\n") and "gelesen" in err,
      f"German: {status} {err!r}")
for env, what in ((dict(ENGLISH, LANGUAGE="en:de", LANG="de_DE.UTF-8"), "English first"),
                  (dict(ENGLISH, LANGUAGE="de", LANG="C"), "the C locale")):
    status, _, err = run("0", "1", "1", env=env)
    check(err.startswith("vantorel-cli: Division by zero\n"), f"{what}: {err!r}")
status, _, err = run("0", "1", "1", env=dict(ENGLISH, LANG="ja_JP.UTF-8"))
check(status == 1 and not err.startswith("vantorel-cli: Division by zero"), f"Japanese: {err!r}")

# The exact model against the solver's own points: each point's two values in the window's
# digits, the default L1, and in JSON all three with --digits 17 giving the very doubles.
EXACT_PAIRS = PAIRS + [("1", "0", "1"), ("1", "2", "1"), ("1E+308", "1E+308", "1E-300")]
for pair, reference in zip(EXACT_PAIRS, exact(EXACT_PAIRS)):
    check(all(isinstance(v, tuple) for v in reference.values()), f"{pair}: the solver faults: {reference}")
    for point in (None,) + POINTS:
        name = (point or "L1").lower()
        status, out, err = run("--model", "exact", *pair, *(["--point", point] if point else []))
        expected = f"{reference[name][0]}\n{reference[name + '_velocity'][0]}\n"
        check((status, out, err) == (0, expected, ""), f"exact {point} {pair}: {status} {out!r} {err!r}, expected {expected!r}")
    status, out, _ = run("--model", "exact", "--point", "L3", "--format", "csv", *pair)
    check(list(csv.DictReader(io.StringIO(out))) == [{"l3": reference["l3"][0], "l3_velocity": reference["l3_velocity"][0]}],
          f"exact L3 {pair} as csv: {out!r}")
    status, out, _ = run("--model", "exact", "--digits", "17", "--format", "json", *pair)
    check(status == 0 and json.loads(out) == {k: v[1] for k, v in reference.items()},
          f"exact {pair}: --digits 17 json: {out!r}, expected {reference}")
# Where the period model faults and the exact one does not, and the faults the exact one
# reports: exit 1, the fault's name and the readings, the values before the fault standing.
EXACT_FAULTS = [
    (("0", "1", "1"), "L1", "Invalid argument"),  # the period model: Division by zero
    (("1", "-1", "1"), "L2", "Invalid argument"),
    (("-1", "1", "1"), "L3", "Invalid argument"),
    (("1", "1", "0"), "L1", "Invalid argument"),
    (("1", "1", "-1"), "L3", "Invalid argument"),
    (("1", "1", "inf"), "L1", "Invalid argument"),  # read leniently: 0
    (("1E+308", "1E+308", "5E-324"), "L2", "Overflow"),  # the speed; L1 of equal masses has 0
]
for (pair, point, name), reference in zip(EXACT_FAULTS, exact([p for p, _, _ in EXACT_FAULTS])):
    key = point.lower()
    check(reference[key + "_velocity"] == name, f"{pair}: the solver reports {reference[key + '_velocity']!r}, not {name!r}")
    status, out, err = run("--lenient", "--model", "exact", "--point", point, *pair)
    standing = f"{reference[key][0]}\n" if isinstance(reference[key], tuple) else ""
    check(status == 1 and out == standing and err.startswith(f"vantorel-cli: {name}\n")
          and re.search(r"^vantorel-cli: m1 was read as .*, m2 as .*, sma as .*\.$", err, re.M),
          f"exact {point} {pair}: {status} {out!r} {err!r}")
    status, out, _ = run("--lenient", "--model", "exact", "--format", "json", *pair)
    values = {k: v[0] if isinstance(v, tuple) else None for k, v in reference.items()}
    if all(v is None for v in values.values()):
        check(status == 1 and out == "", f"exact {pair} as json: {status} {out!r}")
    else:
        check(status == 1 and json.loads(out) == {k: v and float(v) for k, v in values.items()},
              f"exact {pair} as json: {status} {out!r}, expected {values}")
status, out, _ = run("--model", "exact", "1E+308", "1E+308", "5E-324")
check(status == 0 and out == "0\n0\n", f"exact L1 of equal masses: {status} {out!r}")

# Strict and lenient reading of a table of texts: TEXT, the value strictly or None, leniently.
TEXTS = [
    ("1.98911E+30", "1.98911E+30", "1.98911E+30"),
    (" 2.5e3 ", "2500", "2500"),
    ("+7", "7", "7"),
    ("-.5e-1", "-0.05", "-0.05"),
    ("5.", "5", "5"),
    ("abc", None, "0"),
    ("1,5", None, "1"),
    ("12 m", None, "12"),
    ("1 000", None, "1000"),
    ("2.5d3", None, "2500"),
    ("&HFF", None, "255"),
    ("&o17", None, "15"),
    ("", None, "0"),
    ("1E", None, "1"),
    ("inf", None, "0"),
    ("0x10", None, "0"),
]
for text, strict, lenient in TEXTS:
    # As m2, beside a primary and a separation that make the text's value show in L1's digits.
    for mode, expected in (("strict", strict), ("lenient", lenient)):
        args = (["--lenient"] if mode == "lenient" else []) + ["--m1", "1E+30", "--m2", text, "--sma", "1E+11"]
        status, out, err = run(*args)
        if expected is None:
            check(status == 2 and f'm2: "{text}" is not a number (--lenient would read it as {lenient})' in err
                  and out == "", f"{mode} {text!r}: {status} {out!r} {err!r}")
            continue
        (l1, velocity, fault, _, _), = window([("1E+30", expected, "1E+11")])
        if fault:
            check(status == 1 and err.startswith(f"vantorel-cli: {fault}\n"), f"{mode} {text!r}: {status} {err!r}")
        else:
            check((status, out) == (0, f"{l1}\n{velocity}\n"), f"{mode} {text!r}: {status} {out!r} {err!r}")

# Usage errors: exit 2, a message naming the fault, nothing on standard output.
for args, message in [
    (["1", "2"], "give three numbers"),
    (["1", "2", "3", "4"], "give three numbers"),
    (["--m1", "1", "1", "2", "3"], "either as M1 M2 SMA"),
    (["--frobnicate"], "unknown option --frobnicate"),
    (["--m1"], "--m1 needs a value"),
    (["--format", "xml"], "--format takes text, csv, tsv or json"),
    (["--digits", "18"], "--digits takes a whole number from 1 to 17"),
    (["--digits", "0"], "--digits takes"),
    (["--digits", "1.5"], "--digits takes"),
    (["--lenient=yes"], "--lenient takes no value"),
    (["--batch", "/nonexistent/rows.csv"], "cannot read /nonexistent/rows.csv"),
    (["--batch", "-", "1", "2", "3"], "--batch reads the numbers from its rows"),
    (["--model", "newton"], '--model takes period or exact, not "newton"'),
    (["--point", "L2"], "--point L2: the period model gives L1 alone; --model exact gives L2"),
    (["--point", "l3", "--model", "period"], "the period model gives L1 alone; --model exact gives l3"),
    (["--model", "exact", "--point", "L4"], '--point takes L1, L2 or L3, not "L4"'),
    (["--point", "L4"], '--point takes L1, not "L4"'),
    (["--point"], "--point needs a value"),
]:
    status, out, err = run(*args, stdin=b"")
    check(status == 2 and out == "" and message in err and "--help" in err, f"{args}: {status} {out!r} {err!r}")

# Every format of one system, read back by a real parser.
status, out, _ = run("--format", "csv")
check(list(csv.DictReader(io.StringIO(out))) == [{"l1": "1491544586.75608", "velocity": "29489.4285880961"}],
      f"csv: {out!r}")
status, out, _ = run("--format", "tsv")
check(list(csv.DictReader(io.StringIO(out), delimiter="\t")) ==
      [{"l1": "1491544586.75608", "velocity": "29489.4285880961"}], f"tsv: {out!r}")
status, out, _ = run("--format", "json")
check(json.loads(out) == {"l1": 1491544586.75608, "velocity": 29489.4285880961}, f"json: {out!r}")
status, out, _ = run("--format", "json", "1E+30", "1E+24", "1E+20", "--digits", "3")
check(json.loads(out) == {"l1": float(out.split('"l1": ')[1].split(",")[0]), "velocity": json.loads(out)["velocity"]}
      and re.fullmatch(r'\{"l1": [0-9.E+-]+, "velocity": [0-9.E+-]+\}\n', out), f"json exponents: {out!r}")

# A batch of mixed rows: a header in another order, quotes, a blank line, CR LF, a missing
# field; each row as the window computes it, one bad row stopping none.
ROWS = [("1.98911E+30", "5.9736E+24", "149597870691"), ("0", "1", "1"), ("abc", "1", "1"),
        ("5.9722E+24", "7.342E+22", "384400000"), ("1", "1", "-1"), ("1,5", "1", "1"),
        ("1E+308", "1E+308", "1E-300"), ("1.303E+22", "1.586E+21", "")]
batch = "sma,m1,m2\r\n" + "".join(
    f'{sma},"{m1}",{m2}\r\n' + ("\r\n" if i == 2 else "") for i, (m1, m2, sma) in enumerate(ROWS))
expected = []
for (m1, m2, sma), (l1, velocity, fault, _, _) in zip(ROWS, window(ROWS)):
    strict_ok = all(re.fullmatch(r"[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?", t.strip()) for t in (m1, m2, sma))
    if not strict_ok:
        l1 = velocity = ""
        fault = "Not a number"
    expected.append({"m1": m1, "m2": m2, "sma": sma, "l1": l1, "velocity": velocity, "fault": fault})
with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "rows.csv")
    with open(path, "w", newline="") as f:
        f.write(batch)
    status, out, err = run("--batch", path)
    check(status == 1 and list(csv.DictReader(io.StringIO(out))) == expected,
          f"a mixed batch: {status} {out!r} {err!r}\nexpected {expected}")
    status, out, _ = run("--batch", path, "--format", "json")
    check(json.loads(out) == [{**row, "l1": float(row["l1"]) if row["l1"] else None,
                              "velocity": float(row["velocity"]) if row["velocity"] else None,
                              "fault": row["fault"] or None} for row in expected],
          f"a mixed batch as json: {out!r}")
    # The same rows tab-separated with no header: the columns in order, TSV back.
    tsv = "".join("\t".join(row) + "\n" for row in ROWS)
    with open(path, "w") as f:
        f.write(tsv)
    status, out, _ = run("--batch", path)
    check(list(csv.DictReader(io.StringIO(out), delimiter="\t")) == expected, f"a TSV batch: {out!r}")
    status, out, _ = run("--batch", path, "--lenient", "--format", "csv")
    read = list(csv.DictReader(io.StringIO(out)))
    check(read[2]["fault"] == "Division by zero" and read[5]["l1"] != "" and not read[5]["fault"]
          and (read[7]["l1"], read[7]["velocity"], read[7]["fault"]) == ("0", "", "Overflow"),
          f"a lenient batch: {read}")
    status, out, err = run("--batch", path, "--format", "csv", "--digits", "17")
    computed = [(float(r["l1"]), float(r["velocity"])) for r in csv.DictReader(io.StringIO(out))
                if not r["fault"]]
    doubles = [(float.fromhex(w[3]), float.fromhex(w[4])) for w, e in zip(window(ROWS), expected)
               if not e["fault"]]
    check(len(computed) == 2 and computed == doubles, f"a batch with 17 digits: {out!r}")
    # The same rows with the exact model: L2's pair in CSV, every point in JSON.
    status, out, _ = run("--batch", path, "--model", "exact", "--point", "L2", "--format", "csv")
    references = exact([r if e["fault"] != "Not a number" else ("1", "1", "1") for r, e in zip(ROWS, expected)])
    wanted = []
    for row, reference in zip(expected, references):
        values = {"l2": reference["l2"], "l2_velocity": reference["l2_velocity"]}
        fault = row["fault"] if row["fault"] == "Not a number" else next(
            (v for v in values.values() if isinstance(v, str)), "")
        wanted.append({"m1": row["m1"], "m2": row["m2"], "sma": row["sma"],
                       **{k: v[0] if isinstance(v, tuple) and not row["fault"] == "Not a number" else ""
                          for k, v in values.items()}, "fault": fault})
    check(list(csv.DictReader(io.StringIO(out))) == wanted, f"an exact batch: {out!r}\nexpected {wanted}")
    status, out, _ = run("--batch", path, "--model", "exact", "--format", "json", "--digits", "17")
    read = json.loads(out)
    check(status == 1 and len(read) == len(ROWS) and
          all(set(r) == {"m1", "m2", "sma", "fault"} | set(reference) for r in read) and
          all(r[k] == (v[1] if isinstance(v, tuple) and e["fault"] != "Not a number" else None)
              for r, reference, e in zip(read, references, expected) for k, v in reference.items()),
          f"an exact batch as json: {out!r}")
    # A header with no sma column.
    with open(path, "w") as f:
        f.write("m1,m2,a\n1,1,1\n")
    status, out, err = run("--batch", path)
    check(status == 2 and "names no column sma" in err, f"a header without sma: {status} {err!r}")

# Texts with quotes, backslashes and control characters come back whole from JSON and CSV.
odd = 'a"b\\c\x01d'
status, out, _ = run("--batch", "-", "--format", "json", stdin=('"a""b\\c\x01d",1,1\n').encode())
check(status == 1 and json.loads(out) == [{"m1": odd, "m2": "1", "sma": "1", "l1": None, "velocity": None,
                                           "fault": "Not a number"}], f"odd texts as json: {out!r}")
status, out, _ = run("--batch", "-", stdin=('"a""b\\c\x01d",1,1\n').encode())
check(next(csv.DictReader(io.StringIO(out)))["m1"] == odd, f"odd texts as csv: {out!r}")

# A batch through a pipe, which cannot be seeked: written by another process, many rows.
rows = 20000
producer = subprocess.Popen([sys.executable, "-c",
                             f"import sys\nfor i in range({rows}): sys.stdout.write('%d,1E+24,1E+11\\n' % (i + 1))"],
                            stdout=subprocess.PIPE)
result = subprocess.run([cli, "--batch", "-"], stdin=producer.stdout, capture_output=True, env=ENGLISH, timeout=60)
producer.wait()
read = list(csv.DictReader(io.StringIO(result.stdout.decode())))
check(result.returncode == 0 and len(read) == rows and read[-1]["m1"] == str(rows)
      and all(r["l1"] and not r["fault"] for r in read), f"a piped batch: {result.returncode} {len(read)} rows")
first = window([("1", "1E+24", "1E+11")])[0]
check(read[0]["l1"] == first[0] and read[0]["velocity"] == first[1], f"a piped batch's first row: {read[0]}")
status, out, _ = run("--batch", "-", stdin=b"")
check(status == 0 and out == "m1,m2,sma,l1,velocity,fault\n", f"an empty batch: {status} {out!r}")
status, out, _ = run("--batch", "-", "--format", "json", stdin=b"m1,m2,sma\n")
check(status == 0 and json.loads(out) == [], f"a batch of a header alone: {out!r}")

# --help on one screen, naming every option; --version; each shell's completions name them.
status, out, _ = run("--help")
lines = out.splitlines()
check(status == 0 and len(lines) <= 24 and max(map(len, lines)) <= 80, f"--help: {len(lines)} lines")
options = sorted(set(re.findall(r"--[a-z0-9]+", out)))
status, out, _ = run("--version")
check(status == 0 and re.fullmatch(r"vantorel-cli \d+\.\d+\.\d+\n", out), f"--version: {out!r}")
completions = os.path.join(source, "cli", "completions")
for name in ("vantorel-cli.bash", "_vantorel-cli", "vantorel-cli.fish"):
    with open(os.path.join(completions, name)) as f:
        text = f.read()
    named = set(re.findall(r"--[a-z0-9]+", text)) | {"--" + o for o in re.findall(r"-l ([a-z0-9]+)", text)}
    check(set(options) <= named, f"{name} lacks {set(options) - named}")
for shell, name in (("bash", "vantorel-cli.bash"), ("zsh", "_vantorel-cli"), ("fish", "vantorel-cli.fish")):
    if shutil.which(shell):
        status = subprocess.run([shell, "-n", os.path.join(completions, name)]).returncode
        check(status == 0, f"{shell} -n {name}")
    else:
        print(f"cli: {shell} is not installed: its completions' syntax is not checked")
with open(os.path.join(source, "data", "vantorel-cli.1")) as f:
    manual = f.read()
check(set(options) <= set(re.findall(r"--[a-z0-9]+", manual.replace("\\-", "-"))), "the man page lacks an option")

print(f"cli: {checks - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
