#!/usr/bin/env python3
"""Writes the sample interface-use scenario and its task model into Scenarios/.

The scenario is a recording of a user filling in the sample form (Applications/SampleForm): a
window of 400 x 300 pixels at (100, 100) on a 1280 x 1024 screen of 19 inches, holding the name
field and the buttons "OK" and "Cancel". The user clicks into the name field, types "Ab" and
Return, and clicks "OK". Each of the three steps is one task of the task model, enabled one
after the other under the abstraction task "form". Deterministic: the same command writes the
same bytes.

Beside them stands the user model of the replays, FormEntryUser.usi: the default man pointing
without tremor or overshoot (two control points, no lateral spread, no transfer-function noise),
so that the replayed pointer paths are straight and a replay is repeatable.

Usage: make_interface_scenarios.py [data folder]   (default: the repository's Data folder)
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from datagen import cli, usermodels  # noqa: E402

# The form's widgets in screen pixels: (x1, y1, x2, y2), as Applications/SampleForm draws them.
NAME_FIELD = (120, 140, 480, 170)
OK_BUTTON = (120, 330, 220, 370)

TASKS = [("focusName", "Click into the name field"), ("typeName", "Type the name"),
         ("pressOk", "Press OK")]


def task_model():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<taskModel>",
             '\t<task id="form" name="Fill in the form" type="abstraction">']
    lines += ['\t\t<task id="%s" name="%s" type="interaction" />' % t for t in TASKS]
    lines.append("\t</task>")
    for (source, _), (target, _) in zip(TASKS, TASKS[1:]):
        lines += ["\t<enabling>", '\t\t<source sourceId="%s" />' % source,
                  '\t\t<target targetId="%s" />' % target, "\t</enabling>"]
    lines.append("</taskModel>")
    return "\n".join(lines) + "\n"


def event(eid, time, etype, **attributes):
    text = '\t\t<event id="%s" time="%d" type="%s"' % (eid, time, etype)
    for name in ("description", "x", "y", "key", "x1", "y1", "x2", "y2", "fail", "text"):
        if name in attributes:
            text += ' %s="%s"' % (name, attributes[name])
    return text + " />"


def click(prefix, time, target, description):
    x1, y1, x2, y2 = target
    x, y = (x1 + x2) // 2, (y1 + y2) // 2
    where = dict(x=x, y=y, x1=x1, y1=y1, x2=x2, y2=y2)
    return [event(prefix + "Down", time, "LeftButtonDown", description=description, **where),
            event(prefix + "Up", time + 120, "LeftButtonUp", **where)]


def scenario():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<scenario x="100" y="100" w="400" h="300" resw="1280" resh="1024" diag="19"'
             ' path="FormEntry.usi">',
             '\t<taskRule name="setUp" id="form">', "\t</taskRule>",
             '\t<taskRule name="clickName" id="focusName">']
    lines += click("name", 1400, NAME_FIELD, "Name")
    lines += ["\t</taskRule>", '\t<taskRule name="typeAb" id="typeName">']
    # Shift and A give "A", B gives "b"; Return ends the text.
    for i, key in enumerate((16, 65, 66)):
        lines.append(event("type%d" % i, 2000 + 150 * i, "KeyDown", key=key, text=1))
    lines.append(event("typeEnd", 2600, "KeyDown", key=13, text=2))
    lines += ["\t</taskRule>", '\t<taskRule name="clickOk" id="pressOk">']
    lines += click("ok", 3800, OK_BUTTON, "OK")
    lines += ["\t</taskRule>", "</scenario>"]
    return "\n".join(lines) + "\n"


def steady_user():
    return usermodels.build(
        "Unimpaired adult man who points without tremor or overshoot: straight pointer paths"
        " (two control points, no lateral spread, no transfer-function noise) with the standard"
        " Fitts'-law timing; otherwise the standard man. The user of the sample form's replays.",
        usermodels._person(htf={"tau": 0.1, "wN": 0.35, "wZ": 2, "wP": 0, "csi": 0, "rms": 0}))


def files():
    return {"Scenarios/FormEntry.usi": task_model(), "Scenarios/FormEntry.xml": scenario(),
            "Scenarios/FormEntryUser.usi": steady_user()}


if __name__ == "__main__":
    cli.run(files())
