#!/usr/bin/env python3
"""Writes the engine's test meshes: a static box, a box with two poses and a skinned upper body
whose skeleton has the fourteen bones of the engine's arm IK system, with two skeletal animations,
and the material script they use.

The meshes are written as the renderer's XML mesh and skeleton formats and converted to binary
files with OgreXMLConverter (package ogre-1.12-tools). The same command writes the same bytes.

Usage: make_test_meshes.py [folder]   (default: Pelmo4D/media/meshes of the repository)
       make_test_meshes.py --check    (regenerates into a temporary folder and compares)
"""
import filecmp
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "Pelmo4D", "media", "meshes")
CONVERTER = os.environ.get("OGRE_XML_CONVERTER", "OgreXMLConverter")


def num(value):
    """Six significant digits, no negative zero."""
    text = "%.6g" % value
    return "0" if text in ("-0", "0") else text


def xyz(tag, v, extra=""):
    return '<%s x="%s" y="%s" z="%s"%s/>' % (tag, num(v[0]), num(v[1]), num(v[2]), extra)


# Geometry --------------------------------------------------------------------------------------

FACES = [  # normal, and the two axes spanning the face (counter-clockwise seen from outside)
    ((1, 0, 0), (0, 0, -1), (0, 1, 0)),
    ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
    ((0, 1, 0), (1, 0, 0), (0, 0, -1)),
    ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
    ((0, 0, 1), (1, 0, 0), (0, 1, 0)),
    ((0, 0, -1), (-1, 0, 0), (0, 1, 0)),
]


def box(lo, hi):
    """24 vertices (position, normal) and 12 triangles of an axis-aligned box."""
    centre = [(a + b) / 2 for a, b in zip(lo, hi)]
    half = [(b - a) / 2 for a, b in zip(lo, hi)]
    vertices, triangles = [], []
    for n, u, v in FACES:
        base = len(vertices)
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = [centre[i] + half[i] * (n[i] + su * u[i] + sv * v[i]) for i in range(3)]
            vertices.append((p, n))
        triangles += [(base, base + 1, base + 2), (base, base + 2, base + 3)]
    return vertices, triangles


def vertex_buffer(vertices):
    lines = ['<vertexbuffer positions="true" normals="true">']
    for p, n in vertices:
        lines.append("<vertex>%s%s</vertex>" % (xyz("position", p), xyz("normal", n)))
    lines.append("</vertexbuffer>")
    return lines


def faces(triangles):
    lines = ['<faces count="%d">' % len(triangles)]
    lines += ['<face v1="%d" v2="%d" v3="%d"/>' % t for t in triangles]
    lines.append("</faces>")
    return lines


def shared_mesh(vertices, triangles, material, tail):
    lines = ["<mesh>", '<sharedgeometry vertexcount="%d">' % len(vertices)]
    lines += vertex_buffer(vertices)
    lines += ["</sharedgeometry>", "<submeshes>",
              '<submesh material="%s" usesharedvertices="true" use32bitindexes="false" '
              'operationtype="triangle_list">' % material]
    lines += faces(triangles)
    lines += ["</submesh>", "</submeshes>"] + tail + ["</mesh>"]
    return lines


def static_box():
    vertices, triangles = box((-0.5, -0.5, -0.5), (0.5, 0.5, 0.5))
    lines = ["<mesh>", "<submeshes>",
             '<submesh material="PelmoTest/Box" usesharedvertices="false" '
             'use32bitindexes="false" operationtype="triangle_list">']
    lines += faces(triangles)
    lines.append('<geometry vertexcount="%d">' % len(vertices))
    lines += vertex_buffer(vertices)
    lines += ["</geometry>", "</submesh>", "</submeshes>", "</mesh>"]
    return lines


def pose_box():
    """A unit box with the poses "Raise" (top face up by 0.5) and "Widen" (+x face out by 0.5)."""
    vertices, triangles = box((-0.5, -0.5, -0.5), (0.5, 0.5, 0.5))
    tail = ["<poses>"]
    for name, axis in (("Raise", 1), ("Widen", 0)):
        tail.append('<pose target="mesh" index="0" name="%s">' % name)
        for i, (p, _) in enumerate(vertices):
            if p[axis] > 0:
                offset = [0.0, 0.0, 0.0]
                offset[axis] = 0.5
                tail.append(xyz("poseoffset", offset, "").replace("<poseoffset",
                                                                   '<poseoffset index="%d"' % i))
        tail.append("</pose>")
    tail.append("</poses>")
    return shared_mesh(vertices, triangles, "PelmoTest/Poses", tail)


# Skinned upper body ----------------------------------------------------------------------------

# Bone, parent, position relative to the parent (metres; the figure faces +z, its right arm
# points along -x).
def skeleton_bones():
    bones = [("spine2", None, (0.0, 1.2, 0.0)), ("spine3", "spine2", (0.0, 0.15, 0.0))]
    for side, s in (("Right", -1.0), ("Left", 1.0)):
        chain = [("Shoulder", "spine3", (s * 0.05, 0.12, 0.0)), ("Arm", "Shoulder", (s * 0.12, 0, 0)),
                 ("ArmRoll", "Arm", (s * 0.14, 0, 0)), ("ForeArm", "ArmRoll", (s * 0.14, 0, 0)),
                 ("ForeArmRoll", "ForeArm", (s * 0.13, 0, 0)),
                 ("Hand", "ForeArmRoll", (s * 0.12, 0, 0))]
        for name, parent, pos in chain:
            bones.append((side + name, parent if parent == "spine3" else side + parent, pos))
    return bones


def world_positions(bones):
    world = {}
    for name, parent, pos in bones:
        base = world[parent] if parent else (0.0, 0.0, 0.0)
        world[name] = tuple(b + p for b, p in zip(base, pos))
    return world


def skinned_body():
    bones = skeleton_bones()
    world = world_positions(bones)
    children = {}
    for name, parent, _ in bones:
        children.setdefault(parent, []).append(name)
    vertices, triangles, assignments = [], [], []
    for index, (name, parent, pos) in enumerate(bones):
        start = world[name]
        if name in children:
            end = world[children[name][0]]
        else:  # a hand: a short block beyond the wrist
            direction = math.copysign(1.0, pos[0])
            end = (start[0] + direction * 0.08, start[1], start[2])
        thickness = 0.12 if name.startswith("spine") else 0.05
        lo = [min(a, b) - thickness / 2 for a, b in zip(start, end)]
        hi = [max(a, b) + thickness / 2 for a, b in zip(start, end)]
        v, t = box(lo, hi)
        base = len(vertices)
        vertices += v
        triangles += [(a + base, b + base, c + base) for a, b, c in t]
        assignments += [(base + i, index) for i in range(len(v))]
    tail = ['<skeletonlink name="TestSkinned.skeleton"/>', "<boneassignments>"]
    tail += ['<vertexboneassignment vertexindex="%d" boneindex="%d" weight="1"/>' % a
             for a in assignments]
    tail.append("</boneassignments>")
    return shared_mesh(vertices, triangles, "PelmoTest/Skin", tail)


def rotation(angle, axis):
    return ['<rotate angle="%s">' % num(angle), xyz("axis", axis), "</rotate>"]


def keyframe(time, angle, axis):
    return (['<keyframe time="%s">' % num(time), xyz("translate", (0, 0, 0))] +
            rotation(angle, axis) + [xyz("scale", (1, 1, 1)), "</keyframe>"])


def skeleton():
    bones = skeleton_bones()
    lines = ["<skeleton>", "<bones>"]
    for index, (name, _, pos) in enumerate(bones):
        lines.append('<bone id="%d" name="%s">' % (index, name))
        lines += [xyz("position", pos)] + rotation(0, (1, 0, 0)) + ["</bone>"]
    lines += ["</bones>", "<bonehierarchy>"]
    lines += ['<boneparent bone="%s" parent="%s"/>' % (name, parent)
              for name, parent, _ in bones if parent]
    lines += ["</bonehierarchy>", "<animations>"]
    # "Bow": the upper spine leans forward and back. "Wave": both arms rise and fall while the
    # lower spine turns.
    animations = [
        ("Bow", 1.0, [("spine3", (1, 0, 0), [(0, 0), (0.5, 0.6), (1.0, 0)])]),
        ("Wave", 2.0, [("spine2", (0, 1, 0), [(0, 0), (1.0, 0.5), (2.0, 0)]),
                       ("RightArm", (0, 0, 1), [(0, 0), (1.0, -1.2), (2.0, 0)]),
                       ("LeftArm", (0, 0, 1), [(0, 0), (1.0, 1.2), (2.0, 0)]),
                       ("RightForeArm", (0, 1, 0), [(0, 0), (1.0, 0.8), (2.0, 0)])]),
    ]
    for name, length, tracks in animations:
        lines += ['<animation name="%s" length="%s">' % (name, num(length)), "<tracks>"]
        for bone, axis, keys in tracks:
            lines += ['<track bone="%s">' % bone, "<keyframes>"]
            for time, angle in keys:
                lines += keyframe(time, angle, axis)
            lines += ["</keyframes>", "</track>"]
        lines += ["</tracks>", "</animation>"]
    lines += ["</animations>", "</skeleton>"]
    return lines


MATERIALS = """// Materials of the engine's generated test meshes.
material PelmoTest/Box
{
  technique
  {
    pass
    {
      ambient 0.2 0.3 0.6
      diffuse 0.2 0.4 0.9
    }
  }
}

material PelmoTest/Poses
{
  technique
  {
    pass
    {
      ambient 0.2 0.5 0.2
      diffuse 0.3 0.8 0.3
    }
  }
}

material PelmoTest/Skin
{
  technique
  {
    pass
    {
      ambient 0.5 0.35 0.25
      diffuse 0.9 0.6 0.4
    }
  }
}
"""


def generate(out):
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp()
    try:
        sources = {"TestBox.mesh": static_box(), "TestPoses.mesh": pose_box(),
                   "TestSkinned.mesh": skinned_body(), "TestSkinned.skeleton": skeleton()}
        for target, lines in sorted(sources.items()):
            xml = os.path.join(work, target + ".xml")
            with open(xml, "w", newline="\n") as f:
                f.write("\n".join(lines) + "\n")
            subprocess.run([CONVERTER, "-q", "-log", os.path.join(work, "converter.log"), xml,
                            os.path.join(out, target)], check=True, cwd=work,
                           stdout=subprocess.DEVNULL)
        with open(os.path.join(out, "TestMeshes.material"), "w", newline="\n") as f:
            f.write(MATERIALS)
        return sorted(sources) + ["TestMeshes.material"]
    finally:
        shutil.rmtree(work)


def check():
    tmp = tempfile.mkdtemp()
    try:
        names = generate(tmp)
        differ = [n for n in names
                  if not filecmp.cmp(os.path.join(tmp, n), os.path.join(DEFAULT_OUT, n),
                                     shallow=False)]
        for n in differ:
            print("differs from its generator's output (rerun tools/make_test_meshes.py): " + n)
        print("%d generated files checked, %d differ" % (len(names), len(differ)))
        return 1 if differ else 0
    finally:
        shutil.rmtree(tmp)


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--check":
        sys.exit(check())
    generate(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT)
