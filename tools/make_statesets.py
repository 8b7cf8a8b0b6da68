#!/usr/bin/env python3
"""Writes the editor's sample state-set library under <data>/Tessivo/StateSets/: ready-made state
sets as scene-graph text files (".osg"), some in subfolders, most with an HTML page of the same
base name that describes them. The editor lists them in its state-set library dialog.

Every value is chosen here; the same command writes the same bytes.

usage: make_statesets.py [data folder]
"""
import os
import sys

# (folder, base name, title, description, material colours or None, transparent)
SAMPLES = [
    ("Plastic", "red_plastic", "Red plastic", "A matt red plastic with a faint highlight.",
     {"diffuse": (0.8, 0.1, 0.1, 1), "specular": (0.3, 0.3, 0.3, 1), "shininess": 16}, False),
    ("Plastic", "white_plastic", "White plastic", "An off-white plastic for housings and panels.",
     {"diffuse": (0.9, 0.9, 0.85, 1), "specular": (0.4, 0.4, 0.4, 1), "shininess": 24}, False),
    ("Metal", "brushed_metal", "Brushed metal", "A cool grey metal with a broad, bright highlight.",
     {"diffuse": (0.55, 0.57, 0.6, 1), "specular": (0.9, 0.9, 0.9, 1), "shininess": 64}, False),
    ("Glass", "clear_glass", "Clear glass",
     "A light blue, mostly transparent glass drawn after the opaque objects.",
     {"diffuse": (0.6, 0.8, 0.9, 0.3), "specular": (1, 1, 1, 1), "shininess": 96}, True),
    ("", "unlit", "Unlit", None, None, False),
]


def number(value):
    return "%.6g" % value


def colour(values):
    return " ".join(number(v) for v in values)


def state_set(name, material, transparent):
    lines = ["StateSet {", '  name "%s"' % name]
    if transparent:
        lines += ["  rendering_hint TRANSPARENT_BIN", "  renderBinMode USE", "  binNumber 10",
                  "  binName DepthSortedBin", "  GL_BLEND ON"]
    else:
        lines += ["  rendering_hint DEFAULT_BIN", "  renderBinMode INHERIT"]
    if material is None:
        lines.append("  GL_LIGHTING OFF")
    else:
        lines += ["  Material {", "    ColorMode OFF",
                  "    ambientColor 0.2 0.2 0.2 1",
                  "    diffuseColor %s" % colour(material["diffuse"]),
                  "    specularColor %s" % colour(material["specular"]),
                  "    emissionColor 0 0 0 1",
                  "    shininess %s" % number(material["shininess"]), "  }"]
    if transparent:
        lines += ["  BlendFunc {", "    source SRC_ALPHA", "    destination ONE_MINUS_SRC_ALPHA",
                  "  }"]
    lines.append("}")
    return "\n".join(lines) + "\n"


def page(title, description):
    return "<html><body><h3>%s</h3><p>%s</p></body></html>\n" % (title, description)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def main(argv):
    data = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Data")
    root = os.path.join(data, "Tessivo", "StateSets")
    for folder, name, title, description, material, transparent in SAMPLES:
        base = os.path.join(root, folder, name)
        write(base + ".osg", state_set(name, material, transparent))
        if description:
            write(base + ".html", page(title, description))


if __name__ == "__main__":
    main(sys.argv)
