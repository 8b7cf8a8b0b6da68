"""Small helpers shared by the data generators: number formatting, 3-vectors and file output.

Every generator must write the same bytes on every run, so numbers always go through num()
(fixed decimals, no negative zero) and files are written with "\n" line ends in UTF-8.
"""

import math
import os

PI = 3.141592653589793


def num(value, decimals=4):
    """Fixed-point text of a number with trailing zeros removed ("0.25", "-1.5", "3")."""
    text = "%.*f" % (decimals, value)
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    if text in ("-0", ""):
        text = "0"
    return text


def nums(values, decimals=4, sep=","):
    return sep.join(num(v, decimals) for v in values)


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def unit(a):
    n = length(a)
    if n == 0.0:
        return (0.0, 0.0, 0.0)
    return (a[0] / n, a[1] / n, a[2] / n)


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def rot_y(p, angle, centre=(0.0, 0.0, 0.0)):
    """Rotation by angle (radians, right hand) about the y axis through centre."""
    c, s = math.cos(angle), math.sin(angle)
    x, y, z = sub(p, centre)
    return add((x * c + z * s, y, -x * s + z * c), centre)


def write_text(path, text):
    """Writes text as UTF-8 with "\n" line ends, creating the folder."""
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def xml_escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;")
            .replace('"', "&quot;"))


def attrs(pairs):
    """ name="value" pairs in the given order."""
    return "".join(' %s="%s"' % (k, xml_escape(str(v))) for k, v in pairs)
