#!/usr/bin/python3
"""Checks of the simulation host's results page (--html) and table (--csv).

    results_outputs.py run HOST FOLDER       runs one short batch into FOLDER (the others read it)
    results_outputs.py page FOLDER           the page's charts hold the reports' numbers
    results_outputs.py table FOLDER          the table read back equals the design report
    results_outputs.py render FOLDER         headless Chromium draws the charts within 1280 px
    results_outputs.py compare HOST FOLDER   the comparison's page and table
    results_outputs.py seed HOST FOLDER      one seed gives the same page and table, byte for byte
    results_outputs.py size HOST FOLDER      200 users looking at the cabinet, women and men of
                                             every age band, some with a cane: a page under
                                             300 KB that Chromium draws whole
    results_outputs.py population HOST FOLDER  a folder of user models: its order, the shares
                                             with their intervals and the failure groups on the
                                             terminal, in the table and on the page equal a count
                                             over the design report, also merged from shards

HOST runs in its run folder (the working folder of the test); FOLDER is made there.
"""
import csv
import io
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zlib

import html5lib

# A user model whose name holds markup, both quotes and an ampersand.
MARKUP_USER = "<script>alert(\"x\") & Tom's"
SCENE = "Data/SceneModels/Kitchen.xml"
SCENARIO = "Data/Scenarios/FetchFromShelf.xml"
DEFAULT_USER = "Data/UserModels/UserModel6 - Default.usi"
TABLE_HEADER = ["scenario", "task", "user", "result", "time_s", "reason", "users", "share",
                "ci_low", "ci_high", "grouping", "group", "group_users", "capability", "sex",
                "age", "stature_m", "mass_kg", "mobility_aid", "on_toes", "population",
                "population_size", "population_seed", "person_index"]
AID_COLUMN = TABLE_HEADER.index("mobility_aid")
# The person and population elements given to some users of the folder's batch: (sex, age,
# stature in the file's unit, the stature in metres as the table gives it, the draw's value, the
# mobility aid or None).
PEOPLE = {1: ("female", 34, '"162.4" unit="cm"', "1.624", "151.2", None),
          2: ("male", 71, '"1.81" unit="m"', "1.81", "none", "cane"),
          4: ("female", 52, '"1550" unit="mm"', "1.55", "140", None)}
CAPABILITIES = ["reach and range of motion", "strength", "walking", "mobility", "vision",
                "hearing", "dexterity", "cognition", "time"]
Z95 = 1.959963984540054


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def host_run(host, args):
    done = subprocess.run([host] + args, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def markup_model(folder):
    path = os.path.join(folder, MARKUP_USER + ".usi")
    shutil.copyfile(DEFAULT_USER, path)
    return path


def run(host, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    users = sorted(os.path.join("Data/UserModels", f) for f in os.listdir("Data/UserModels")
                   if f.endswith(".usi"))
    status, text = host_run(host, ["--batch", SCENE, SCENARIO] + users + [
        markup_model(folder), "--level", "1", "--report", folder + "/report.xml",
        "--design", folder + "/design.xml", "--html", folder + "/page.html",
        "--csv", folder + "/table.csv"])
    print(text)
    check(status == 0, "the batch ended with %d" % status)
    check("Results page: %s/page.html\n" % folder in text, "the terminal names the page")
    check("Results table: %s/table.csv\n" % folder in text, "the terminal names the table")
    # An output that would overwrite a file the run reads is refused before any user runs.
    status, text = host_run(host, ["--batch", SCENE, SCENARIO, DEFAULT_USER,
                                   "--html", SCENARIO, "--report", folder + "/x.xml"])
    check(status == 2 and "The results page %s would overwrite" % SCENARIO in text
          and "running" not in text, "a page over the scenario is refused: " + text)
    status, text = host_run(host, ["--batch", SCENE, SCENARIO, DEFAULT_USER,
                                   "--csv", folder + "/x.xml", "--report", folder + "/x.xml"])
    check(status == 2 and "would overwrite" in text, "a table over a report is refused: " + text)


def design_results(path):
    """{(scenario, task, user): duration or None for Failed} of a design report."""
    results = {}
    for scenario in ElementTree.parse(path).getroot().iter("ScenarioReport"):
        name, _, task = scenario.get("name").partition("/")
        for result in scenario.iter("Result"):
            duration = result.get("duration")
            results[(name, task, result.get("VUM"))] = (None if duration == "Failed"
                                                        else float(duration))
    return results


def parse_page(path):
    with open(path, "rb") as f:
        raw = f.read()
    parser = html5lib.HTMLParser(strict=False, namespaceHTMLElements=False)
    tree = parser.parse(raw, transport_encoding="utf-8")
    check(not parser.errors, "the page parses without errors: %s" % parser.errors[:3])
    return raw.decode("utf-8"), tree


def self_contained(raw, tree):
    check(not tree.findall(".//script"), "the page holds no script")
    check(not tree.findall(".//link") and not tree.findall(".//img")
          and not tree.findall(".//iframe"), "the page loads no other file")
    check(not re.search(r"(src|href)\s*=|url\(|@import|https?:", raw),
          "the page names no outside resource")
    check("@media print" in raw, "the page has a print style sheet")


def page(folder):
    raw, tree = parse_page(folder + "/page.html")
    self_contained(raw, tree)
    design = design_results(folder + "/design.xml")
    check(not [tr for tr in tree.iter("tr") if tr.get("class") == "run" or tr.get("data-user")],
          "no row of a user's own: the page is drawn from aggregates")
    check_time_bins(tree, design)
    # The reason the terminal gives for the wheelchair user's failure stands in the failure groups.
    check("The top shelf is beyond the reach" in "".join(tree.itertext()),
          "the wheelchair user's reason")
    check("<script>" not in raw, "no name reaches the page unescaped")
    check_joint_effort(tree, raw, folder)
    check_share_chart(tree, design)
    for fact in ("Data/SceneModels/Kitchen.xml", "Data/Scenarios/FetchFromShelf.xml"):
        check(fact in raw, "the page names " + fact)
    facts = {th.text: td.text for tr in tree.iter("tr")
             for th, td in [(tr.find("th"), tr.find("td"))] if th is not None and td is not None}
    check(facts.get("Seed") == "1" and facts.get("Simulation level") == "1", "seed and level")


def check_time_bins(tree, design):
    """Per part the users' times counted in 20 even spans: the successes of each span are the
    design report's, and the failures with those who never started are the rest."""
    counts, users = design_counts(design)
    for (scenario, task), (succeeded, failed) in counts.items():
        bins = [tr for tr in tree.iter("tr")
                if tr.get("class") == "time-bin" and tr.get("data-task") == task]
        check(len(bins) == 20, "20 spans of %r: %d" % (task, len(bins)))
        times = [t for (s, k, _), t in design.items() if (s, k) == (scenario, task)
                 and t is not None]
        # A time within a rounding of a span's end may be counted on either side.
        for tr in bins:
            low, high = float(tr.get("data-from")), float(tr.get("data-to"))
            eps = 1e-5 * max(1.0, high)
            surely = sum(1 for t in times if low + eps <= t < high - eps)
            maybe = sum(1 for t in times if low - eps <= t <= high + eps)
            check(surely <= int(tr.get("data-succeeded")) <= maybe,
                  "%r from %s to %s: %s succeeded, %d to %d in the report" % (
                      task, low, high, tr.get("data-succeeded"), surely, maybe))
        check(sum(int(tr.get("data-succeeded")) for tr in bins) == succeeded,
              "every success of %r in a span" % task)
        none = [int(tr.get("data-count")) for tr in tree.iter("tr")
                if tr.get("class") == "time-none" and tr.get("data-task") == task]
        check(sum(int(tr.get("data-succeeded")) + int(tr.get("data-failed")) for tr in bins)
              + sum(none) == users, "every user of %r counted once" % task)


def age_band(age):
    if age == "":
        return "not given"
    age = int(age)
    for start, label in ((75, "75 and over"), (65, "65 to 74"), (45, "45 to 64"),
                         (25, "25 to 44")):
        if age >= start:
            return label
    return "under 25"


def check_joint_effort(tree, raw, folder):
    """The heat maps and the least comfortable joints: a row for every user, then one per group
    of sex, age band and mobility aid the bars by group show, each cell the mean over the group's
    users of the report's session statistic."""
    report = ElementTree.parse(folder + "/report.xml").getroot()
    stats = {}
    for user in report.iter("UserStats"):
        if user.get("user") == "Average":
            continue
        for joint in user.iter("JointSession"):
            for element in ("SessionMeanTorque", "SessionComfortFactor"):
                line = joint.find(element)
                stats[(element, user.get("user"), joint.get("jointName"))] = float(
                    line.get("Nm" if element == "SessionMeanTorque" else "c"))
    users = [u.get("user") for u in report.iter("UserStats") if u.get("user") != "Average"]
    # Each user's groups, from the person on the user's row of the table.
    rows = read_table(folder + "/table.csv")
    column = {name: at for at, name in enumerate(rows[0])}
    persons = {r[2]: r for r in rows[1:] if r[2] and r[1] == ""}
    members = {("", "every user"): users}
    for user in users:
        row = persons[user]
        for grouping, label in (("sex", row[column["sex"]] or "not given"),
                                ("age band", age_band(row[column["age"]])),
                                ("mobility aid", row[column["mobility_aid"]])):
            members.setdefault((grouping, label), []).append(user)
    shown = [(tr.get("data-grouping"), tr.get("data-group")) for tr in tree.iter("tr")
             if tr.get("class") == "group-row" and tr.get("data-task") == ""]
    expected = [("", "every user")] + [g for g in shown if g in members]
    check(len(expected) > 1, "the page has rows by group: %s" % expected)

    def mean(element, group, joint):
        values = [stats[(element, u, joint)] for u in members[group]
                  if (element, u, joint) in stats]
        return sum(values) / len(values)

    for element in ("SessionMeanTorque", "SessionComfortFactor"):
        tables = [t for t in tree.iter("table") if t.get("data-metric") == element]
        if not any(v for (e, _, _), v in stats.items() if e == element):
            # A map whose every cell would be 0 is left out, and the page says so.
            check(not tables and "Every mean torque of this run is 0 Nm" in raw,
                  "no heat map of %s, all 0" % element)
            continue
        check(len(tables) == 1, "one heat map of " + element)
        joints = [th.get("data-joint") for th in tables[0].iter("th") if th.get("data-joint")]
        check(len(joints) == 50, "the heat map has the human's 50 joints: %d" % len(joints))
        trs = [tr for tr in tables[0].iter("tr") if tr.get("data-group")]
        check([(tr.get("data-grouping"), tr.get("data-group")) for tr in trs] == expected,
              "one row for every user, then per group in the bars' order")
        for tr in trs:
            group = (tr.get("data-grouping"), tr.get("data-group"))
            check(int(tr.get("data-users")) == len(members[group]), "the users of %s" % (group,))
            cells = [td for td in tr.iter("td")]
            check(len(cells) == len(joints), "a cell per joint")
            for joint, td in zip(joints, cells):
                value = mean(element, group, joint)
                check(abs(float(td.get("data-value")) - value) <= 1e-5 * max(1.0, abs(value)),
                      "%s of %s at %s: %s" % (element, group, joint, value))
    # Each group's three least comfortable joints: the lowest mean comfort factors.
    least = [t for t in tree.iter("table") if t.get("class") == "least"][0]
    joints = sorted({j for (e, _, j) in stats if e == "SessionComfortFactor"})
    for tr in least.iter("tr"):
        group = (tr.get("data-grouping"), tr.get("data-group"))
        shown = [float(td.get("data-value")) for td in tr.iter("td")]
        lowest = sorted(mean("SessionComfortFactor", group, j) for j in joints)[:3]
        check(len(shown) == 3 and all(abs(a - b) <= 1e-5 for a, b in zip(shown, lowest)),
              "the least comfortable joints of %s" % (group,))


def read_table(path):
    with open(path, "rb") as f:
        raw = f.read()
    check(raw.endswith(b"\r\n") and raw.count(b"\r\n") == raw.count(b"\n"),
          "the table's lines end in CRLF")
    return list(csv.reader(io.StringIO(raw.decode("utf-8"), newline="")))


def table(folder):
    rows = read_table(folder + "/table.csv")
    # A field holding a quote is quoted, its quotes doubled (a lenient reader would not notice).
    with open(folder + "/table.csv", "rb") as f:
        quoted = '"' + MARKUP_USER.replace('"', '""') + '"'
        check((",%s," % quoted).encode() in f.read(), "the markup user's name is quoted")
    check(rows[0] == TABLE_HEADER, "the header")
    design = design_results(folder + "/design.xml")
    seen = {}
    for row in rows[1:]:
        check(len(row) == len(TABLE_HEADER), "every field: %s" % row)
        if row[2] == "":
            continue
        # The bundled wheelchair user's person is a man of 40 in a manual wheelchair; the other
        # bundled users give no person.
        person = (["male", "40", "", "", "manual wheelchair"]
                  if row[2] == "UserModel11 - Wheelchair User" else ["", "", "", "", "none"])
        sex = TABLE_HEADER.index("sex")
        # Then whether the user rose on the toes, and no population.
        check(row[6:sex] == [""] * (sex - 6) and row[sex:AID_COLUMN + 1] == person
              and row[AID_COLUMN + 1] in ("yes", "no")
              and row[AID_COLUMN + 2:] == [""] * (len(TABLE_HEADER) - AID_COLUMN - 2),
              "no summary, and the bundled user's own person, on a bundled user's row: %s" % row)
        seen[(row[0], row[1], row[2])] = row
    check(set(seen) == set(design) and len(seen) == len(design),
          "a row for each result of the design report")
    check_summary_rows(rows, design)
    for key, expected in design.items():
        row = seen[key]
        if expected is None:
            check(row[3] == "failed" and row[5], "%s failed, with a reason" % (key,))
        else:
            check(row[3] == "succeeded" and float(row[4]) == expected and row[5] == "",
                  "%s succeeded in %s" % (key, expected))
    check(("FetchFromShelf", "", MARKUP_USER) in seen, "the markup user's name reads back whole")
    check(seen[("FetchFromShelf", "reachShelf", "UserModel8 - Low Vision")][5] == "not started",
          "a task that never started")


def wilson(successes, users):
    """Wilson's score interval, as the roots of (p - s/n)^2 = z^2 p (1 - p) / n."""
    share, z2 = successes / users, Z95 * Z95
    a, b, c = 1 + z2 / users, -(2 * share + z2 / users), share * share
    root = math.sqrt(b * b - 4 * a * c)
    return (-b - root) / (2 * a), (-b + root) / (2 * a)


def design_counts(design):
    """{(scenario, task): (successes, failures)} over the design report, every part counted over
    all the users of the scenario as a whole (a user with no result for a task did not succeed)."""
    users = {user for (_, task, user) in design if task == ""}
    parts = {(scenario, task) for (scenario, task, _) in design}
    counts = {}
    for scenario, task in parts:
        successes = sum(1 for user in users if design.get((scenario, task, user)) is not None)
        counts[(scenario, task)] = (successes, len(users) - successes)
    return counts, len(users)


def check_groups(groups, failures, where):
    """The groups [(reason, count)] sum to the part's failures, largest first, ties by reason."""
    check(sum(count for _, count in groups) == failures,
          "%s: the groups hold every failure: %s, %d" % (where, groups, failures))
    check(groups == sorted(groups, key=lambda g: (-g[1], g[0].encode())),
          "%s: largest group first, ties by reason: %s" % (where, groups))


def check_summary_rows(rows, design):
    """The table's summary rows equal a count over the design report."""
    counts, users = design_counts(design)
    summary = [row for row in rows[1:] if row[2] == "" and row[10] == "" and row[13] == ""]
    successes = {(r[0], r[1]): r for r in summary if r[3] == "succeeded"}
    check(set(successes) == set(counts), "a summary row per part: %s" % sorted(successes))
    for part, (succeeded, failed) in counts.items():
        row = successes[part]
        low, high = wilson(succeeded, users)
        check(row[4] == "" and row[5] == "" and int(row[6]) == succeeded
              and abs(float(row[7]) - succeeded / users) < 1e-5
              and abs(float(row[8]) - low) < 1e-5 and abs(float(row[9]) - high) < 1e-5,
              "%s: %d of %d with %.6g to %.6g: %s" % (part, succeeded, users, low, high, row))
        groups = [(r[5], int(r[6])) for r in summary if (r[0], r[1]) == part and r[3] == "failed"]
        check(all(r[5] and abs(float(r[7]) - int(r[6]) / users) < 1e-5 and r[8] == r[9] == ""
                  for r in summary if (r[0], r[1]) == part and r[3] == "failed"),
              "%s: each group's reason and share" % (part,))
        check_groups(groups, failed, "the table's %s" % (part,))
    return summary


def check_share_chart(tree, design):
    """The page's share chart: per part the share who succeeded with its interval, and the
    failure groups, equal a count over the design report."""
    counts, users = design_counts(design)
    scenario = next(iter(counts))[0]
    shares = {tr.get("data-task"): tr for tr in tree.iter("tr") if tr.get("class") == "share-row"}
    check(set(shares) == {task for (_, task) in counts}, "a share per part: %s" % sorted(shares))
    for (_, task), (succeeded, failed) in counts.items():
        tr = shares[task]
        low, high = wilson(succeeded, users)
        check(int(tr.get("data-count")) == succeeded and int(tr.get("data-users")) == users
              and abs(float(tr.get("data-share")) - succeeded / users) < 1e-5
              and abs(float(tr.get("data-low")) - low) < 1e-5
              and abs(float(tr.get("data-high")) - high) < 1e-5,
              "the page's share of %r: %d of %d" % (task, succeeded, users))
        shown = "".join(tr.find("td[@class='value']").itertext())
        check(shown == "%d of %d, %.1f %% (%.1f %% to %.1f %%)" % (
            succeeded, users, 100.0 * succeeded / users, 100.0 * low, 100.0 * high),
            "the page shows the share of %r: %s" % (task, shown))
        whisker = [d for d in tr.iter("div") if d.get("class") == "whisker"]
        check(len(whisker) == 1 and ("left:%.1f%%;width:" % (100.0 * low)) in whisker[0].get(
            "style"), "the whisker of %r starts at the interval's low end" % task)
        groups = [(g.get("data-reason"), int(g.get("data-count"))) for g in tree.iter("tr")
                  if g.get("class") == "failure-group" and g.get("data-task") == task]
        check_groups(groups, failed, "the page's %s/%s" % (scenario, task))
    return {task: (tr.get("data-count"), tr.get("data-low"), tr.get("data-high"))
            for task, tr in shares.items()}


def terminal_shares(text, scenario):
    """{task: (successes, users, the line)} and {task: [(reason, count)]} of the terminal's last
    lines ("" for the scenario as a whole)."""
    lines = text.split("\n")
    check("Users who succeeded, with the 95 % confidence interval (Wilson):" in lines,
          "the terminal gives the shares")
    at = lines.index("Users who succeeded, with the 95 % confidence interval (Wilson):") + 1
    shares, groups, task = {}, {}, None
    while at < len(lines) and lines[at].startswith("  "):
        match = re.match(r"  (?:task (\S+) \(.*\)|(\S+)): (\d+) of (\d+), ", lines[at])
        check(match and (match.group(1) or match.group(2) == scenario), "a share: " + lines[at])
        shares[match.group(1) or ""] = (int(match.group(3)), int(match.group(4)), lines[at])
        at += 1
    if lines[at] == "Failures by reason: none":
        return shares, groups
    check(lines[at] == "Failures by reason, largest group first:", "the groups: " + lines[at])
    for line in lines[at + 1:]:
        part = re.match(r"  (?:task (\S+) \(.*\)|(\S+)):$", line)
        group = re.match(r"    (\d+) \([0-9.]+ %\): (.*)$", line)
        if part:
            task = part.group(1) or ""
            groups[task] = []
        elif group:
            groups[task].append((group.group(2), int(group.group(1))))
        else:
            break
    return shares, groups


def check_terminal_shares(text, design):
    counts, users = design_counts(design)
    scenario = next(iter(counts))[0]
    shares, groups = terminal_shares(text, scenario)
    check(set(shares) == {task for (_, task) in counts}, "a share per part: %s" % sorted(shares))
    for (_, task), (succeeded, failed) in counts.items():
        low, high = wilson(succeeded, users)
        check(shares[task][:2] == (succeeded, users) and shares[task][2].endswith(
            ", %.1f %% (%.1f %% to %.1f %%)" % (100.0 * succeeded / users, 100.0 * low,
                                                 100.0 * high)),
              "the terminal's share of %r: %s" % (task, shares[task]))
        check_groups(groups.get(task, []), failed, "the terminal's %r" % task)
    return shares, groups


def png_pixels(path):
    """(width, height, rows of (r, g, b)) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "a PNG file")
    at, chunks, header = 8, b"", None
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            chunks += body
        at += 12 + length
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    check(header[8] == 8 and header[9] in (2, 6) and header[12] == 0, "an 8-bit RGB(A) PNG")
    size = 3 if header[9] == 2 else 4
    raw, stride, rows, previous = zlib.decompress(chunks), width * size, [], bytearray(width * size)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up, corner = previous[i], previous[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * size:x * size + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def screenshot(folder):
    """The page folder/page.html drawn by Chromium, as png_pixels gives it: 1400 px wide (so that a
    chart running past 1280 px would show there) and 6000 px high (the whole page)."""
    shot = folder + "/page.png"
    with tempfile.TemporaryDirectory() as profile:
        subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu",
                        "--user-data-dir=" + profile, "--no-first-run", "--hide-scrollbars",
                        "--force-color-profile=srgb", "--proxy-server=127.0.0.1:9",
                        "--window-size=1400,6000", "--screenshot=" + shot,
                        "file://" + os.path.abspath(folder + "/page.html")],
                       capture_output=True, timeout=120, check=False)
    return png_pixels(shot)


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def render(folder):
    raw, tree = parse_page(folder + "/page.html")
    width, height, rows = screenshot(folder)
    check(width == 1400, "the screenshot's width")

    comfort = [t for t in tree.iter("table") if t.get("data-metric") == "SessionComfortFactor"][0]
    cells = [re.search(r"#[0-9a-f]{6}", td.get("style")).group(0) for td in comfort.iter("td")]
    darkest = max(set(cells), key=lambda c: -sum(hex_colour(c)))
    # Where each colour of the charts is drawn (the screenshot is in sRGB: the colours are exact).
    places = {hex_colour(c): [] for c in ("#2e7d32", "#c62828", darkest)}
    for y in range(height):
        for x, pixel in enumerate(rows[y]):
            if pixel in places:
                places[pixel].append((x, y))
    green, red = places[hex_colour("#2e7d32")], places[hex_colour("#c62828")]
    # The share bars (14 px high on a track of 420 px) are at least as long as their shares say.
    shares = [float(tr.get("data-share")) for tr in tree.iter("tr")
              if tr.get("class") == "share-row"]
    check(len(green) >= 0.9 * 14 * 420 * sum(shares), "the share bars show: %d px" % len(green))
    spans = [tr for tr in tree.iter("tr") if tr.get("class") == "time-bin"]
    check(len(red) >= 14 * sum(1 for tr in spans if tr.get("data-failed") != "0"),
          "the failures show: %d px" % len(red))
    check(min(x for x, _ in green) == min(x for x, _ in red), "bars start at one place")
    # The comfort heat map's cells have their colours where the map is, below the times per span.
    found = places[hex_colour(darkest)]
    check(len(found) >= 12 * 12 * cells.count(darkest), "the darkest cells show: %d" % len(found))
    every = green + red + found
    check(max(x for x, _ in every) < 1280, "the charts lie within 1280 px: %d" %
          max(x for x, _ in every))
    print("screenshot:", os.path.abspath(folder + "/page.png"))


def compare(host, folder):
    os.makedirs(folder, exist_ok=True)
    first = folder + "/first.xml"
    second = folder + "/second & <b>.xml"
    # Two designs: in the second the default user fails and the low-vision user succeeds.
    text = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DesignReport name=\"%s\">\n"
            "\t<ScenarioReport name=\"Reach\" description=\"Reach &amp; grasp\">\n"
            "\t\t<Result VUM=\"Default\" duration=\"%s\"/>\n"
            "\t\t<Result VUM=\"Low Vision\" duration=\"%s\"/>\n"
            "\t\t<Result VUM=\"Older &quot;A&quot;\" duration=\"%s\"/>\n"
            "\t</ScenarioReport>\n</DesignReport>\n")
    with open(first, "w") as f:
        f.write(text % ("Kitchen", "2.5", "Failed", "4.125"))
    with open(second, "w") as f:
        f.write(text % ("Kitchen &lt;2&gt;", "Failed", "3", "1.5"))
    status, out = host_run(host, ["--compare", first, second, "--html", folder + "/compare.html",
                                  "--csv", folder + "/compare.csv"])
    print(out)
    check(status == 0 and "Results page: " in out and "Results table: " in out, "compared")
    # The designs as variants run by the same users: 2 of 3 each; the second against the first
    # pairs one user who succeeds only in the second with one only in the first.
    low, high = wilson(2, 3)
    share = "2 of 3, 66.7 %% (%.1f %% to %.1f %%)" % (100 * low, 100 * high)
    variants = re.search(r"\nAccommodated in each design, of the users every report holds \(95 % "
                         r"intervals\):\n  Reach: first.xml (.*); second & <b>.xml (.*)\n"
                         r"    no design accommodates 95 %\n    second & <b>.xml against "
                         r"first.xml: \+0.0 points \(-([0-9.]+) points to \+([0-9.]+) points\); "
                         r"1 succeed only in second & <b>.xml, 1 only in first.xml\n", out)
    check(variants and variants.group(1) == share and variants.group(2) == share
          and variants.group(3) == variants.group(4), "the designs as variants: %s" % out)
    raw, tree = parse_page(folder + "/compare.html")
    self_contained(raw, tree)
    groups = [tr.get("data-user") for tr in tree.iter("tr") if tr.get("class") == "group"]
    check(set(groups[:2]) == {"Default", "Low Vision"} and groups[2] == "Older \"A\"",
          "users whose success differs come first: %s" % groups)
    bars = {(tr.get("data-user"), tr.get("data-design")): tr for tr in tree.iter("tr")
            if tr.get("class") == "run"}
    labels = ["first.xml", "second & <b>.xml"]
    for (user, design), expected in {("Default", 0): 2.5, ("Default", 1): None,
                                     ("Low Vision", 0): None, ("Low Vision", 1): 3.0,
                                     ("Older \"A\"", 0): 4.125, ("Older \"A\"", 1): 1.5}.items():
        tr = bars[(user, labels[design])]
        if expected is None:
            check(tr.get("data-result") == "failed", "%s failed in %s" % (user, design))
        else:
            check(float(tr.get("data-seconds")) == expected, "%s in %s" % (user, design))
    check("<b>" not in raw and "Kitchen <2>" in "".join(tree.itertext()), "names escaped")
    rows = read_table(folder + "/compare.csv")
    check(rows[0] == ["design_report", "scenario", "task", "user", "result", "time_s", "reason"],
          "the comparison's header")
    for path in (first, second):
        expected = design_results(path)
        mine = {(r[1], r[2], r[3]): (float(r[5]) if r[4] == "succeeded" else None)
                for r in rows[1:] if r[0] == path}
        check(mine == expected, "the rows of %s equal it: %s" % (path, mine))
    # A page over a design report it reads is refused, and nothing is compared.
    status, out = host_run(host, ["--compare", first, second, "--html", first])
    check(status == 2 and "would overwrite the design report" in out, "refused: " + out)


def seed(host, folder):
    os.makedirs(folder, exist_ok=True)
    outputs = []
    for run_index in (1, 2):
        page_file, table_file = "%s/seed%d.html" % (folder, run_index), "%s/seed%d.csv" % (
            folder, run_index)
        status, text = host_run(host, [
            "--batch", SCENE, "Data/Scenarios/LookAtObject.xml", DEFAULT_USER,
            markup_model(folder), "--seed", "5", "--report", folder + "/seed-report.xml",
            "--design", folder + "/seed-design.xml", "--html", page_file, "--csv", table_file])
        check(status == 0, "the seeded batch ran: " + text)
        outputs.append([open(page_file, "rb").read(), open(table_file, "rb").read()])
    check(outputs[0] == outputs[1], "one seed gives the same page and table, byte for byte")
    check(b"<td>5</td>" in outputs[0][0], "the page names the seed")


# The bundled kinds of user a population folder holds copies of, in turn.
KINDS = ["6 - Default", "7 - Older Adult", "8 - Low Vision", "9 - Hearing Loss",
         "10 - Reduced Dexterity"]


def add_person(path, number, sex, age, stature, _, draw, aid):
    """Gives the user model a person and the population it was drawn from."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    aid = '<mobilityAid value="%s"/>' % aid if aid else ""
    person = ('<person sex="%s" age="%d"><stature value=%s/><mass value="70" unit="kg"/>%s'
              '</person>\n  <population name="Test people" size="20" seed="5" index="%d">'
              '<draw name="shoulderFlexion" value="%s" unit="deg"/></population>\n  '
              % (sex, age, stature, aid, number, draw))
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace("<capabilityModel>", person + "<capabilityModel>", 1))


def check_population_rows(rows, text, users):
    """The people's columns, the groups and the exclusion of the folder's batch: the persons read
    back on their rows, every grouping sums to all the users, "any" counts a user once."""
    column = {name: at for at, name in enumerate(rows[0])}
    check(rows[0][len(TABLE_HEADER):] == ["shoulderFlexion"], "a column per draw: %s" % rows[0])
    for row in rows[1:]:
        match = re.match(r"Person(\d+) - ", row[2])
        if not match:
            continue
        person = PEOPLE.get(int(match.group(1)))
        fields = [row[column[name]] for name in ("sex", "age", "stature_m", "mass_kg",
                                                 "mobility_aid", "population", "population_size",
                                                 "population_seed", "person_index",
                                                 "shoulderFlexion")]
        expected = ([person[0], str(person[1]), person[3], "70", person[5] or "none",
                     "Test people", "20", "5", match.group(1), person[4]] if person
                    else [""] * 4 + ["none"] + [""] * 5)
        check(fields == expected, "the person of %s: %s" % (row[2], fields))
    groups = [r for r in rows[1:] if r[2] == "" and r[10]]
    for part in {r[1] for r in groups}:
        for grouping in ("sex", "age band", "stature fifth", "mobility aid"):
            mine = [r for r in groups if r[1] == part and r[10] == grouping]
            check(sum(int(r[12]) for r in mine) == users, "the %s groups of %r sum to every user"
                  % (grouping, part))
            for r in mine:
                low, high = wilson(int(r[6]), int(r[12]))
                check(abs(float(r[8]) - low) < 1e-5 and abs(float(r[9]) - high) < 1e-5,
                      "the interval of %s" % r)
    sexes = {r[11]: int(r[12]) for r in groups if r[1] == "" and r[10] == "sex"}
    check(sexes == {"female": 2, "male": 1, "not given": users - 3}, "by sex: %s" % sexes)
    aids = {r[11]: int(r[12]) for r in groups if r[1] == "" and r[10] == "mobility aid"}
    check(aids == {"none": users - 1, "cane": 1}, "by mobility aid: %s" % aids)
    excluded = [r for r in rows[1:] if r[2] == "" and r[3] == "excluded"]
    whole = {r[13]: int(r[6]) for r in excluded if r[1] == ""}
    failed = sum(1 for r in rows[1:] if r[1] == "" and r[2] and r[3] == "failed")
    check(set(CAPABILITIES) <= set(whole) and whole["any"] <= failed
          and whole["any"] >= max(whole[c] for c in CAPABILITIES)
          and whole["any"] + sum(v for k, v in whole.items()
                                 if k not in CAPABILITIES and k != "any") == failed,
          "every failure once, by capability or apart: %s, %d failed" % (whole, failed))
    check(whole["vision"] > 0, "the low-vision users are excluded by vision: %s" % whole)
    check("Population: Test people (20 people drawn with seed 5)\n" in text,
          "the terminal names the population")
    check(re.search(r"\n  FetchFromShelf by sex: female \d+ of 2, .*; male \d+ of 1, .*; "
                    r"not given \d+ of %d, " % (users - 3), text),
          "the terminal gives the shares by sex")
    check(re.search(r"\n  FetchFromShelf by mobility aid: none \d+ of %d, .*; cane \d of 1, "
                    % (users - 1), text), "the terminal gives the shares by mobility aid")
    check(re.search(r"\nUsers excluded, by capability .*\n  FetchFromShelf: any %d of %d, .*"
                    r"vision " % (whole["any"], users), text),
          "the terminal gives the exclusion")


def check_population_page(tree, rows):
    """The page's bars by group and exclusion table hold the table's figures."""
    bars = {(tr.get("data-task"), tr.get("data-grouping"), tr.get("data-group")):
            (tr.get("data-count"), tr.get("data-users"), tr.get("data-low"))
            for tr in tree.iter("tr") if tr.get("class") == "group-row"}
    table = {(r[1], r[10], r[11]): (r[6], r[12], r[8]) for r in rows[1:] if r[2] == "" and r[10]}
    check(bars and bars == table, "the page's groups are the table's")
    cells = {(td.get("data-task"), td.get("data-capability")): td.get("data-count")
             for td in tree.iter("td") if td.get("data-capability")}
    excluded = {(r[1], r[13]): r[6] for r in rows[1:] if r[2] == "" and r[3] == "excluded"}
    check(cells == excluded, "the page's exclusion table is the table's: %s" % cells)
    people = {tr.get("data-measure"): tr for tr in tree.iter("tr") if tr.get("data-measure")}
    check(people["sex"].get("data-female") == "2" and people["sex"].get("data-male") == "1"
          and people["stature"].get("data-lowest") == "1.55"
          and people["stature"].get("data-highest") == "1.81"
          and people["shoulderFlexion"].get("data-users") == "2",
          "the page's people: %s" % {k: v.attrib for k, v in people.items()})


def population(host, folder):
    shutil.rmtree(folder, ignore_errors=True)
    users = os.path.join(folder, "users")
    os.makedirs(users)
    # Person1 .. Person11: by their number, Person2 comes before Person10 and Person11.
    for number in range(1, 12):
        kind = KINDS[number % len(KINDS)]
        target = os.path.join(users, "Person%d - %s.usi" % (number, kind.split(" - ")[1]))
        shutil.copyfile("Data/UserModels/UserModel%s.usi" % kind, target)
        if number in PEOPLE:
            add_person(target, number, *PEOPLE[number])
    # Neither a hidden file, nor a sub-folder, nor another file is a user model.
    shutil.copyfile(DEFAULT_USER, os.path.join(users, ".Person0 - Hidden.usi"))
    os.makedirs(os.path.join(users, "Person12 - Folder.usi"))
    with open(os.path.join(users, "notes.txt"), "w") as f:
        f.write("not a user model\n")
    expected = ["Person%d - %s" % (n, KINDS[n % len(KINDS)].split(" - ")[1]) for n in range(1, 12)]
    expected.append("UserModel6 - Default")
    common = ["--batch", SCENE, SCENARIO, users + "/", DEFAULT_USER, "--level", "1"]
    status, text = host_run(host, common + [
        "--report", folder + "/report.xml", "--design", folder + "/design.xml",
        "--html", folder + "/page.html", "--csv", folder + "/table.csv"])
    print(text)
    check(status == 0, "the folder's batch ended with %d" % status)
    order = re.findall(r"^\[\d+/12\] (.*): running$", text, re.M)
    check(order == expected, "the folder's users in their numbers' order, then the file: %s" %
          order)
    design = design_results(folder + "/design.xml")
    counts, _ = design_counts(design)
    check(any(failed for (_, failed) in counts.values())
          and any(succeeded for (succeeded, _) in counts.values()), "some fail, some succeed")
    shares, groups = check_terminal_shares(text, design)
    rows = read_table(folder + "/table.csv")
    check(rows[0][:len(TABLE_HEADER)] == TABLE_HEADER, "the header")
    summary = check_summary_rows(rows, design)
    check_population_rows(rows, text, 12)
    raw, tree = parse_page(folder + "/page.html")
    self_contained(raw, tree)
    chart = check_share_chart(tree, design)
    check_population_page(tree, rows)
    # The terminal's groups are the table's.
    for task, listed in groups.items():
        check(listed == [(r[5], int(r[6])) for r in summary if r[1] == task and r[3] == "failed"],
              "the terminal's and the table's groups of %r" % task)

    # The same folder in two shards, merged, shows the same figures.
    for shard in (1, 2):
        status, out = host_run(host, common + ["--shard", "%d/2" % shard,
                                               "--partial", "%s/partial-%d" % (folder, shard)])
        check(status == 0, "shard %d: %s" % (shard, out))
    status, merged = host_run(host, [
        "--merge", folder + "/partial-1", folder + "/partial-2",
        "--report", folder + "/merged-report.xml", "--design", folder + "/merged-design.xml",
        "--html", folder + "/merged.html", "--csv", folder + "/merged.csv"])
    print(merged)
    check(status == 0, "the merge ended with %d" % status)
    check(terminal_shares(merged, "FetchFromShelf") == (shares, groups),
          "the merge's terminal shows the same shares and groups")
    check(read_table(folder + "/merged.csv") == rows, "the merge's table is the same")
    check(check_share_chart(parse_page(folder + "/merged.html")[1], design) == chart,
          "the merge's page has the same share chart")

    # A folder without a user model is a wrong command line, and nothing runs.
    empty = os.path.join(folder, "empty")
    os.makedirs(os.path.join(empty, "sub.usi"))
    shutil.copyfile(DEFAULT_USER, os.path.join(empty, ".hidden.usi"))
    status, out = host_run(host, ["--batch", SCENE, SCENARIO, empty, DEFAULT_USER])
    check(status == 2 and "the folder %s holds no user model" % empty in out
          and "running" not in out, "a folder without a user model is refused: " + out)


def size(host, folder):
    """A batch of 200 users makes a page of aggregates under 300 KB (one of 10,000 is the large
    page test's), which Chromium draws: the share chart, the times per span, the heat maps, the
    bars by group and the exclusion table."""
    shutil.rmtree(folder, ignore_errors=True)
    users = os.path.join(folder, "users")
    os.makedirs(users)
    with open(DEFAULT_USER, encoding="utf-8") as f:
        model = f.read()
    for number in range(200):
        person = '<person sex="%s" age="%d"><stature value="%.3f" unit="m"/>%s</person>\n  ' % (
            ("female", "male")[number % 2], 18 + number % 70, 1.50 + 0.002 * number,
            '<mobilityAid value="cane"/>' if number % 9 == 0 else "")
        with open(os.path.join(users, "User%03d.usi" % number), "w", encoding="utf-8") as f:
            f.write(model.replace("<capabilityModel>", person + "<capabilityModel>", 1))
    status, text = host_run(host, [
        "--batch", SCENE, "Data/Scenarios/LookAtObject.xml", users, "--level", "1",
        "--report", folder + "/report.xml", "--design", folder + "/design.xml",
        "--html", folder + "/page.html", "--csv", folder + "/table.csv"])
    check(status == 0 and "Batch finished: " in text, "the batch of 200 users: %s" % text[-2000:])
    written = os.path.getsize(folder + "/page.html")
    print("the page of 200 users: %d bytes" % written)
    check(written < 300000, "the page of 200 users is under 300 KB: %d bytes" % written)
    raw, tree = parse_page(folder + "/page.html")
    self_contained(raw, tree)
    check(not [tr for tr in tree.iter("tr") if tr.get("data-user")], "no row of a user's own")
    groups = [tr for tr in tree.iter("tr") if tr.get("class") == "group-row"]
    check({tr.get("data-grouping") for tr in groups} == {"sex", "age band", "stature fifth",
                                                           "mobility aid"}, "the bars by group")
    check([td for td in tree.iter("td") if td.get("data-capability") == "any"],
          "the exclusion table")
    check_joint_effort(tree, raw, folder)
    check_time_bins(tree, design_results(folder + "/design.xml"))
    width, height, rows = screenshot(folder)
    check(width == 1400, "the screenshot's width")
    # The green of every share bar, group bar and span of successes, each 14 px high on a track
    # of 420 px (a share bar as long as its share), and the heat maps' cells.
    greens = sum(1 for row in rows for pixel in row if pixel == hex_colour("#2e7d32"))
    shares = sum(float(tr.get("data-share")) for tr in tree.iter("tr")
                 if tr.get("class") in ("share-row", "group-row"))
    check(greens >= 0.9 * 14 * 420 * shares, "the bars show: %d px for %.2f" % (greens, shares))
    comfort = [t for t in tree.iter("table") if t.get("data-metric") == "SessionComfortFactor"][0]
    colours = {hex_colour(re.search(r"#[0-9a-f]{6}", td.get("style")).group(0))
               for td in comfort.iter("td")}
    cells = sum(1 for row in rows for pixel in row if pixel in colours)
    check(cells >= 12 * 12 * len(list(comfort.iter("td"))), "the comfort map shows: %d px" % cells)


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode in ("run", "compare", "seed", "population", "size"):
        {"run": run, "compare": compare, "seed": seed, "population": population,
         "size": size}[mode](sys.argv[2], sys.argv[3])
    else:
        {"page": page, "table": table, "render": render}[mode](sys.argv[2])
    print("passed")
