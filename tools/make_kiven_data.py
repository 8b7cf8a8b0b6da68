#!/usr/bin/env python3
"""Writes the sign-language player's data under <out>/KIVEN: the signing avatar "Brisala" (a
skinned mesh with a skeleton, face poses, its idle and non-manual clips), its hair and eye meshes,
the player's scene, a catalogue of twelve signs, sign-sentence files and a sentence list.

Meshes and skeletons are written in the renderer's XML formats and converted to binary files with
OgreXMLConverter (package ogre-1.12-tools); clips and signs are mesh animations files (XML). The
same command writes the same bytes.

The figure stands at the origin, faces +z, its right arm pointing along -x in the bind pose.

Usage: make_kiven_data.py [data folder]   (default: the repository's Data folder)
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "Data")
CONVERTER = os.environ.get("OGRE_XML_CONVERTER", "OgreXMLConverter")

sys.path.insert(0, HERE)
from make_test_meshes import box, num, xyz  # noqa: E402  (shared number and box helpers)


# Quaternions (w, x, y, z) -------------------------------------------------------------------------

def quat(axis, angle):
    s = math.sin(angle / 2)
    n = math.sqrt(sum(a * a for a in axis))
    return (math.cos(angle / 2), axis[0] / n * s, axis[1] / n * s, axis[2] / n * s)


def qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def qrot(q, v):
    p = qmul(qmul(q, (0.0, v[0], v[1], v[2])), (q[0], -q[1], -q[2], -q[3]))
    return p[1:]


IDENTITY = (1.0, 0.0, 0.0, 0.0)


def mirror(q):
    """The left-side rotation of a right-side one (mirror across the figure's middle plane)."""
    return (q[0], q[1], -q[2], -q[3])


def qx(a):
    return quat((1, 0, 0), a)


def qy(a):
    return quat((0, 1, 0), a)


def qz(a):
    return quat((0, 0, 1), a)


# Skeleton ------------------------------------------------------------------------------------------

def side_bones(side, s):
    """Bone, parent, position relative to the parent for one arm and hand (s: -1 right, 1 left)."""
    p = side
    bones = [(p + "Shoulder", "spine3", (s * 0.03, 0.12, 0.0)),
             (p + "Arm", p + "Shoulder", (s * 0.14, 0.0, 0.0)),
             (p + "ArmRoll", p + "Arm", (s * 0.14, 0.0, 0.0)),
             (p + "ForeArm", p + "ArmRoll", (s * 0.13, 0.0, 0.0)),
             (p + "ForeArmRoll", p + "ForeArm", (s * 0.12, 0.0, 0.0)),
             (p + "Hand", p + "ForeArmRoll", (s * 0.12, 0.0, 0.0))]
    fingers = [("Index", 0.025, [0.09, 0.04, 0.025, 0.02]), ("Middle", 0.0, [0.09, 0.045, 0.03]),
               ("Pinky", -0.03, [0.085, 0.05])]
    for name, z, lengths in fingers:
        parent = p + "Hand"
        for i, length in enumerate(lengths):
            bone = "%sHand%s%d" % (p, name, i + 1)
            bones.append((bone, parent, (s * length, 0.0, z if i == 0 else 0.0)))
            parent = bone
    bones.append((p + "HandThumb1", p + "Hand", (s * 0.03, -0.01, 0.035)))
    bones.append((p + "HandThumb2", p + "HandThumb1", (s * 0.035, 0.0, 0.015)))
    return bones


def skeleton_bones():
    bones = [("Hips", None, (0.0, 0.95, 0.0)), ("spine2", "Hips", (0.0, 0.15, 0.0)),
             ("spine3", "spine2", (0.0, 0.17, 0.0)), ("neck", "spine3", (0.0, 0.15, 0.0)),
             ("head", "neck", (0.0, 0.08, 0.0)), ("LEye_J", "head", (0.032, 0.10, 0.075)),
             ("REye_J", "head", (-0.032, 0.10, 0.075))]
    return bones + side_bones("Right", -1.0) + side_bones("Left", 1.0)


BONES = skeleton_bones()
PARENT = {name: parent for name, parent, _ in BONES}
OFFSET = {name: pos for name, _, pos in BONES}


def world_positions(rotations=None):
    """Bind-pose (or posed, with local rotations by bone) world positions and orientations."""
    rotations = rotations or {}
    pos, ori = {}, {}
    for name, parent, offset in BONES:
        if parent is None:
            pos[name], ori[name] = offset, rotations.get(name, IDENTITY)
        else:
            step = qrot(ori[parent], offset)
            pos[name] = tuple(a + b for a, b in zip(pos[parent], step))
            ori[name] = qmul(ori[parent], rotations.get(name, IDENTITY))
    return pos, ori


BIND, _ = world_positions()


# Arm poses -----------------------------------------------------------------------------------------

def arm_rotations(side, down, forward, flex, twist, roll, wrist):
    """Local rotations of one arm: the upper arm lowered, swung forward and twisted, the elbow
    flexed, the forearm rolled (palm orientation) and the wrist bent; angles in radians for the
    right side."""
    rot = {"Arm": qmul(qz(down), qy(forward)), "ArmRoll": qx(twist), "ForeArm": qy(flex),
           "ForeArmRoll": qx(roll), "Hand": qz(wrist)}
    return {side + k: (v if side == "Right" else mirror(v)) for k, v in rot.items()}


def solve_arm(side, target, roll, wrist):
    """Angles (down, forward, flex, twist) that put the wrist of the arm nearest the target: a
    coarse grid, then coordinate descent; deterministic."""
    def error(angles):
        pos, _ = world_positions(arm_rotations(side, *angles, roll, wrist))
        return sum((a - b) ** 2 for a, b in zip(pos[side + "Hand"], target))

    best = min(((d, f, c, t) for d in (0.3, 0.8, 1.3) for f in (0.2, 0.8, 1.4)
                for c in (0.3, 1.2, 2.0) for t in (-0.8, 0.0, 0.8)), key=error)
    best = list(best)
    limits = [(-0.3, 1.5), (-0.3, 2.2), (0.0, 2.6), (-1.2, 1.2)]
    step = 0.2
    while step > 1e-4:
        improved = False
        for i in range(4):
            for delta in (step, -step):
                trial = list(best)
                trial[i] = min(max(trial[i] + delta, limits[i][0]), limits[i][1])
                if error(trial) < error(best) - 1e-12:
                    best, improved = trial, True
        if not improved:
            step /= 2
    return best


# Hand shapes: flexion (radians) of the index, middle, pinky and thumb joints.
HANDSHAPES = {
    "flat": (0.0, 0.0, 0.0, 0.0),
    "fist": (1.3, 1.4, 1.5, 0.9),
    "point": (0.0, 1.4, 1.5, 0.9),
    "v": (0.0, 0.0, 1.5, 0.9),
    "claw": (0.7, 0.7, 0.7, 0.4),
    "thumb": (1.3, 1.4, 1.5, -0.3),
    "three": (0.0, 0.0, 1.5, 0.0),
}


def hand_rotations(side, shape):
    index, middle, pinky, thumb = HANDSHAPES[shape]
    rot = {}
    for finger, flex, count in (("Index", index, 4), ("Middle", middle, 3), ("Pinky", pinky, 2)):
        for i in range(count):
            rot["Hand%s%d" % (finger, i + 1)] = qz(flex if i < 3 else flex * 0.5)
    rot["HandThumb1"] = qy(-thumb)
    rot["HandThumb2"] = qy(-thumb * 0.8)
    return {side + k: (v if side == "Right" else mirror(v)) for k, v in rot.items()}


def rest_arm(side):
    rot = arm_rotations(side, 1.35, 0.15, 0.25, 0.0, 0.0, 0.0)
    rot.update(hand_rotations(side, "claw"))
    rot[side + "Shoulder"] = IDENTITY
    return rot


def arm_pose(side, key):
    """Local rotations of one arm for a key: None for rest, else (wrist target, palm roll, wrist
    bend, hand shape)."""
    if key is None:
        return rest_arm(side)
    target, roll, wrist, shape = key
    rot = arm_rotations(side, *solve_arm(side, target, roll, wrist), roll, wrist)
    rot.update(hand_rotations(side, shape))
    rot[side + "Shoulder"] = IDENTITY
    return rot


# Mesh ---------------------------------------------------------------------------------------------

class MeshBuilder:
    """Boxes in one shared vertex buffer, grouped into sub-meshes by material; each box is bound
    to one bone (or none) and can be named for the poses."""

    def __init__(self):
        self.vertices, self.assignments, self.submeshes, self.parts = [], [], {}, {}

    def add(self, lo, hi, material, bone=None, part=None):
        v, t = box(lo, hi)
        base = len(self.vertices)
        self.vertices += v
        self.submeshes.setdefault(material, []).extend(
            (a + base, b + base, c + base) for a, b, c in t)
        if bone is not None:
            index = [b[0] for b in BONES].index(bone)
            self.assignments += [(base + i, index) for i in range(len(v))]
        if part:
            self.parts.setdefault(part, []).extend(range(base, base + len(v)))

    def xml(self, skeleton=None, poses=()):
        lines = ["<mesh>", '<sharedgeometry vertexcount="%d">' % len(self.vertices),
                 '<vertexbuffer positions="true" normals="true">']
        for p, n in self.vertices:
            lines.append("<vertex>%s%s</vertex>" % (xyz("position", p), xyz("normal", n)))
        lines += ["</vertexbuffer>", "</sharedgeometry>", "<submeshes>"]
        for material in sorted(self.submeshes):
            triangles = self.submeshes[material]
            lines.append('<submesh material="%s" usesharedvertices="true" use32bitindexes="false" '
                         'operationtype="triangle_list">' % material)
            lines.append('<faces count="%d">' % len(triangles))
            lines += ['<face v1="%d" v2="%d" v3="%d"/>' % t for t in triangles]
            lines += ["</faces>", "</submesh>"]
        lines.append("</submeshes>")
        if skeleton:
            lines.append('<skeletonlink name="%s"/>' % skeleton)
            lines.append("<boneassignments>")
            lines += ['<vertexboneassignment vertexindex="%d" boneindex="%d" weight="1"/>' % a
                      for a in self.assignments]
            lines.append("</boneassignments>")
        if poses:
            lines.append("<poses>")
            for name, moves in poses:
                lines.append('<pose target="mesh" index="0" name="%s">' % name)
                for part, offset in moves:
                    for i in self.parts[part]:
                        lines.append(xyz("poseoffset", offset(self.vertices[i][0])).replace(
                            "<poseoffset", '<poseoffset index="%d"' % i))
                lines.append("</pose>")
            lines.append("</poses>")
        lines.append("</mesh>")
        return lines


def limb_box(mesh, bone, end, thickness, material):
    start = BIND[bone]
    lo = [min(a, b) - thickness / 2 for a, b in zip(start, end)]
    hi = [max(a, b) + thickness / 2 for a, b in zip(start, end)]
    mesh.add(lo, hi, material, bone)


def body_mesh():
    m = MeshBuilder()
    skin, cloth = "Brisala/Skin", "Brisala/Shirt"
    m.add((-0.14, 0.85, -0.08), (0.14, 1.12, 0.08), cloth, "spine2")
    m.add((-0.17, 1.12, -0.09), (0.17, 1.42, 0.09), cloth, "spine3")
    m.add((-0.035, 1.40, -0.035), (0.035, 1.52, 0.035), skin, "neck")
    m.add((-0.075, 1.50, -0.08), (0.075, 1.72, 0.08), skin, "head")
    # Face parts, moved by the face poses.
    for name, x0, x1 in (("MouthR", -0.027, -0.009), ("MouthC", -0.009, 0.009),
                         ("MouthL", 0.009, 0.027)):
        m.add((x0, 1.545, 0.080), (x1, 1.560, 0.089), "Brisala/Lips", "head", name)
    for side, s in (("L", 1), ("R", -1)):
        xs = sorted((s * 0.015, s * 0.05))
        m.add((xs[0], 1.645, 0.080), (xs[1], 1.655, 0.088), "Brisala/Brows", "head", "Brow" + side)
        xs = sorted((s * 0.018, s * 0.046))
        m.add((xs[0], 1.612, 0.080), (xs[1], 1.626, 0.094), "Brisala/Lids", "head", "Lid" + side)
        xs = sorted((s * 0.070, s * 0.078))
        m.add((xs[0], 1.545, 0.0), (xs[1], 1.59, 0.05), skin, "head", "Cheek" + side)
    for side, s in (("Right", -1.0), ("Left", 1.0)):
        chain = ["Shoulder", "Arm", "ForeArm", "Hand"]
        ends = {"Shoulder": BIND[side + "Arm"], "Arm": BIND[side + "ForeArm"],
                "ForeArm": BIND[side + "Hand"]}
        for part in chain[:-1]:
            limb_box(m, side + part, ends[part], 0.06 if part != "Shoulder" else 0.08,
                     cloth if part != "ForeArm" else skin)
        palm = BIND[side + "Hand"]
        m.add((min(palm[0], palm[0] + s * 0.09), palm[1] - 0.012, palm[2] - 0.04),
              (max(palm[0], palm[0] + s * 0.09), palm[1] + 0.012, palm[2] + 0.04), skin,
              side + "Hand")
        for name, _, _ in BONES:
            if not name.startswith(side + "Hand") or name == side + "Hand":
                continue
            children = [b for b, p, _ in BONES if p == name]
            end = BIND[children[0]] if children else tuple(
                a + b * 0.6 for a, b in zip(BIND[name], OFFSET[name]))
            limb_box(m, name, end, 0.016, skin)
    return m


def face_poses():
    def shift(dx, dy, dz):
        return lambda p: (dx, dy, dz)

    def outward(d):
        return lambda p: (math.copysign(d, p[0]), 0.0, 0.0)

    def squeeze(p):
        return (0.0, -0.004 if p[1] > 1.55 else 0.004, 0.0)

    def lid_down(p):
        return (0.0, -0.032 if p[1] < 1.62 else -0.018, 0.0)

    mouth = ("MouthR", "MouthC", "MouthL")
    return [
        ("MouthPress", [(part, squeeze) for part in mouth]),
        ("MouthStretch", [("MouthR", shift(-0.01, 0, 0)), ("MouthL", shift(0.01, 0, 0))]),
        ("MouthCornersUp", [("MouthR", shift(0, 0.008, 0)), ("MouthL", shift(0, 0.008, 0))]),
        ("MouthCornersDown", [("MouthR", shift(0, -0.008, 0)), ("MouthL", shift(0, -0.008, 0))]),
        ("CheeksPuff", [("CheekL", outward(0.015)), ("CheekR", outward(0.015))]),
        ("BrowsUp", [("BrowL", shift(0, 0.012, 0)), ("BrowR", shift(0, 0.012, 0))]),
        ("BrowsDown", [("BrowL", shift(-0.006, -0.008, 0)), ("BrowR", shift(0.006, -0.008, 0))]),
        ("LidsClose", [("LidL", lid_down), ("LidR", lid_down)]),
        ("EyesWide", [("LidL", shift(0, 0.01, 0)), ("LidR", shift(0, 0.01, 0))]),
    ]


POSE_NAMES = [name for name, _ in face_poses()]


def skeleton_xml():
    lines = ["<skeleton>", "<bones>"]
    for index, (name, _, pos) in enumerate(BONES):
        lines.append('<bone id="%d" name="%s">' % (index, name))
        lines += [xyz("position", pos), '<rotate angle="0">', xyz("axis", (1, 0, 0)),
                  "</rotate>", "</bone>"]
    lines += ["</bones>", "<bonehierarchy>"]
    lines += ['<boneparent bone="%s" parent="%s"/>' % (name, parent)
              for name, parent, _ in BONES if parent]
    lines += ["</bonehierarchy>", "</skeleton>"]
    return lines


def attached_mesh(boxes):
    m = MeshBuilder()
    for lo, hi, material in boxes:
        m.add(lo, hi, material)
    return m.xml()


HAIR = [((-0.082, 0.17, -0.09), (0.082, 0.24, 0.07), "Brisala/Hair"),
        ((-0.082, 0.02, -0.095), (0.082, 0.17, -0.06), "Brisala/Hair")]
EYE = [((-0.012, -0.01, -0.012), (0.012, 0.01, 0.008), "Brisala/EyeWhite"),
       ((-0.006, -0.005, 0.008), (0.006, 0.005, 0.011), "Brisala/Pupil")]


def material(name, ambient, diffuse):
    return ("material %s\n{\n  technique\n  {\n    pass\n    {\n      ambient %s\n"
            "      diffuse %s\n    }\n  }\n}\n" % (name, ambient, diffuse))


MATERIALS = {
    "Brisala/Brisala.material": "// Materials of the signing avatar's body and face.\n" + "\n".join([
        material("Brisala/Skin", "0.45 0.33 0.27", "0.92 0.72 0.6"),
        material("Brisala/Shirt", "0.1 0.12 0.2", "0.2 0.25 0.45"),
        material("Brisala/Lips", "0.35 0.12 0.12", "0.7 0.25 0.25"),
        material("Brisala/Brows", "0.1 0.07 0.05", "0.25 0.16 0.1"),
        material("Brisala/Lids", "0.4 0.29 0.24", "0.85 0.64 0.54")]),
    "Brisala/Hair/Hair.material": "// Material of the avatar's hair.\n" +
    material("Brisala/Hair", "0.12 0.08 0.05", "0.3 0.2 0.12"),
    "Brisala/Eyes/Eyes.material": "// Materials of the avatar's eyes.\n" + "\n".join([
        material("Brisala/EyeWhite", "0.5 0.5 0.5", "0.95 0.95 0.95"),
        material("Brisala/Pupil", "0.05 0.05 0.1", "0.1 0.15 0.3")]),
}


# Mesh animations files ---------------------------------------------------------------------------

def quat_text(q):
    return "%s %s %s %s" % tuple(num(c) for c in q)


def skeletal_animation(name, length, keys):
    """keys: list of (time, {bone: rotation}); every bone of the first key gets a track."""
    lines = ['<skeletal_animation name="%s" length="%s">' % (name, num(length))]
    for bone in sorted(keys[0][1]):
        lines.append('<node_track associated_node="%s">' % bone)
        for time, rotations in keys:
            q = rotations[bone]
            if all(abs(a - b) < 5e-7 for a, b in zip(q, IDENTITY)):
                lines.append('<node_keyframe time="%s" />' % num(time))
            else:
                lines.append('<node_keyframe time="%s" rotation="%s" />' % (num(time),
                                                                            quat_text(q)))
        lines.append("</node_track>")
    lines.append("</skeletal_animation>")
    return lines


def pose_animation(name, length, keys):
    """keys: list of (time, {pose name: influence}); an empty list gives an empty animation."""
    if not keys:
        return ['<pose_animation name="%s" length="%s" />' % (name, num(length))]
    lines = ['<pose_animation name="%s" length="%s">' % (name, num(length)),
             '<vertex_pose_track handle="0">']
    for time, influences in keys:
        lines.append('<vertex_pose_keyframe time="%s">' % num(time))
        for pose in sorted(influences):
            lines.append('<pose_reference pose_name="%s" influence="%s" />' %
                         (pose, num(influences[pose])))
        lines.append("</vertex_pose_keyframe>")
    lines += ["</vertex_pose_track>", "</pose_animation>"]
    return lines


def animations_file(skeletal, poses):
    return (['<mesh_animations version="1_1">', "<skeletal_animations>"] + skeletal +
            ["</skeletal_animations>", "<pose_animations>"] + poses +
            ["</pose_animations>", "</mesh_animations>"])


def body_rest(breath=0.0, head=0.0):
    rot = {"spine2": IDENTITY, "spine3": qx(breath), "neck": IDENTITY, "head": qx(head)}
    rot.update(rest_arm("Right"))
    rot.update(rest_arm("Left"))
    return rot


def avatar_clips():
    skeletal = skeletal_animation("idle", 4.0, [(0.0, body_rest()), (2.0, body_rest(-0.03, 0.04)),
                                                (4.0, body_rest())])
    skeletal += skeletal_animation("hm_nod_single", 0.8, [
        (0.0, {"head": IDENTITY, "neck": IDENTITY}), (0.3, {"head": qx(0.3), "neck": qx(0.1)}),
        (0.8, {"head": IDENTITY, "neck": IDENTITY})])
    face = [("mouth_mm", ["MouthPress"]), ("mouth_ls", ["MouthStretch"]),
            ("mouth_lscu", ["MouthStretch", "MouthCornersUp"]),
            ("mouth_lscd", ["MouthStretch", "MouthCornersDown"]), ("cheecks_puf", ["CheeksPuff"]),
            ("eye_brows_raised", ["BrowsUp"]), ("eye_brows_lwrd", ["BrowsDown"]),
            ("eye_aperture_wide", ["EyesWide"]), ("eye_aperture_cl", ["LidsClose"])]
    poses = []
    for name, used in face:
        poses += pose_animation(name, 1.0, [
            (t, {p: w for p in used}) for t, w in ((0.0, 0.0), (0.25, 1.0), (0.75, 1.0),
                                                   (1.0, 0.0))])
    poses += pose_animation("eye_aperture_blink", 0.3, [
        (0.0, {"LidsClose": 0.0}), (0.12, {"LidsClose": 1.0}), (0.3, {"LidsClose": 0.0})])
    return animations_file(skeletal, poses)


# Signs: id, gloss, length, and keys (time fraction, right arm, left arm) where an arm is None (at
# rest) or (wrist target, palm roll, wrist bend, hand shape). Wrist targets are in avatar space
# (metres): the chin is at about (0, 1.55, 0.1), the chest at (0, 1.3, 0.15).
def K(x, y, z, roll, wrist, shape):
    return ((x, y, z), roll, wrist, shape)


READY_R = K(-0.16, 1.05, 0.22, -1.2, 0.0, "claw")
READY_L = K(0.16, 1.05, 0.22, -1.2, 0.0, "claw")

SIGNS = [
    (1, "HELLO", "greetings", 1.2, [
        (0.0, READY_R, None), (0.35, K(-0.12, 1.58, 0.12, -1.5, 0.2, "flat"), None),
        (0.75, K(-0.3, 1.6, 0.2, -1.5, 0.2, "flat"), None), (1.0, READY_R, None)]),
    (2, "THANK_YOU", "greetings", 1.0, [
        (0.0, READY_R, None), (0.35, K(-0.04, 1.5, 0.14, -1.7, -0.3, "flat"), None),
        (0.75, K(-0.08, 1.3, 0.35, -1.7, -0.1, "flat"), None), (1.0, READY_R, None)]),
    (3, "YES", "answers", 0.8, [
        (0.0, READY_R, None), (0.3, K(-0.12, 1.3, 0.25, -1.0, 0.5, "fist"), None),
        (0.5, K(-0.12, 1.3, 0.25, -1.0, -0.4, "fist"), None),
        (0.7, K(-0.12, 1.3, 0.25, -1.0, 0.5, "fist"), None), (1.0, READY_R, None)]),
    (4, "NO", "answers", 0.9, [
        (0.0, READY_R, None), (0.3, K(-0.14, 1.35, 0.25, -1.4, 0.0, "v"), None),
        (0.55, K(-0.14, 1.35, 0.25, -1.4, 0.0, "fist"), None),
        (0.8, K(-0.14, 1.35, 0.25, -1.4, 0.0, "v"), None), (1.0, READY_R, None)]),
    (5, "PLEASE", "requests", 1.4, [
        (0.0, READY_R, None), (0.25, K(-0.04, 1.3, 0.16, -2.6, 0.0, "flat"), None),
        (0.45, K(0.04, 1.35, 0.16, -2.6, 0.0, "flat"), None),
        (0.65, K(-0.04, 1.4, 0.16, -2.6, 0.0, "flat"), None),
        (0.85, K(-0.1, 1.32, 0.16, -2.6, 0.0, "flat"), None), (1.0, READY_R, None)]),
    (6, "HELP", "requests", 1.3, [
        (0.0, READY_R, READY_L),
        (0.3, K(-0.04, 1.2, 0.28, -0.2, 0.0, "thumb"), K(0.06, 1.15, 0.28, -1.57, 0.0, "flat")),
        (0.75, K(-0.04, 1.42, 0.3, -0.2, 0.0, "thumb"), K(0.06, 1.37, 0.3, -1.57, 0.0, "flat")),
        (1.0, READY_R, READY_L)]),
    (7, "WHERE", "questions", 1.1, [
        (0.0, READY_R, None), (0.25, K(-0.18, 1.45, 0.25, -0.3, 0.0, "point"), None),
        (0.45, K(-0.24, 1.45, 0.25, -0.3, 0.0, "point"), None),
        (0.65, K(-0.14, 1.45, 0.25, -0.3, 0.0, "point"), None),
        (0.85, K(-0.22, 1.45, 0.25, -0.3, 0.0, "point"), None), (1.0, READY_R, None)]),
    (8, "HOUSE", "places", 1.5, [
        (0.0, READY_R, READY_L),
        (0.3, K(-0.06, 1.55, 0.3, -0.8, 0.3, "flat"), K(0.06, 1.55, 0.3, -0.8, 0.3, "flat")),
        (0.6, K(-0.2, 1.4, 0.3, -0.5, 0.0, "flat"), K(0.2, 1.4, 0.3, -0.5, 0.0, "flat")),
        (0.8, K(-0.2, 1.2, 0.3, -0.5, 0.0, "flat"), K(0.2, 1.2, 0.3, -0.5, 0.0, "flat")),
        (1.0, READY_R, READY_L)]),
    (9, "WATER", "things", 1.0, [
        (0.0, READY_R, None), (0.35, K(-0.05, 1.5, 0.16, -0.3, 0.4, "three"), None),
        (0.55, K(-0.05, 1.48, 0.2, -0.3, 0.4, "three"), None),
        (0.75, K(-0.05, 1.5, 0.16, -0.3, 0.4, "three"), None), (1.0, READY_R, None)]),
    (10, "FRIEND", "people", 1.6, [
        (0.0, READY_R, READY_L),
        (0.3, K(-0.05, 1.35, 0.3, -1.57, 0.0, "point"), K(0.05, 1.32, 0.3, -1.57, 0.0, "point")),
        (0.6, K(-0.05, 1.3, 0.3, 1.4, 0.0, "point"), K(0.05, 1.35, 0.3, 1.4, 0.0, "point")),
        (1.0, READY_R, READY_L)]),
    (11, "GOOD", "answers", 1.2, [
        (0.0, READY_R, READY_L), (0.3, K(-0.03, 1.5, 0.15, -1.6, 0.0, "flat"), READY_L),
        (0.7, K(-0.03, 1.25, 0.3, -1.6, 0.0, "flat"), K(0.05, 1.2, 0.3, -1.6, 0.0, "flat")),
        (1.0, READY_R, READY_L)]),
    (12, "TOMORROW", "time", 1.0, [
        (0.0, READY_R, None), (0.3, K(-0.12, 1.55, 0.12, 0.0, 0.0, "thumb"), None),
        (0.7, K(-0.22, 1.5, 0.35, 0.0, 0.0, "thumb"), None), (1.0, READY_R, None)]),
]

TORSO = {"spine2": IDENTITY, "spine3": IDENTITY}


def sign_file(sign_id, gloss, length, keys):
    name = "%05d-%s" % (sign_id, gloss)
    frames = []
    for fraction, right, left in keys:
        rot = dict(TORSO)
        rot.update(arm_pose("Right", right))
        rot.update(arm_pose("Left", left))
        frames.append((fraction * length, rot))
    return name, animations_file(skeletal_animation(name, length, frames),
                                 pose_animation(name, length, []))


# Scene, sentences and the sentence list ----------------------------------------------------------

SCENE = """<scene name="KIVEN" sun_light_status="on" sun_light_color="#fff8f0" sun_light_elevation="0.9" sun_light_direction="0.3" ambient_light_status="on" ambient_light_color="#666666">
    <object name="root">
        <object name="Stage">
            <translation x="0" y="-1" z="0" />
            <animated_object name="Brisala" mesh_file="media_objects/characters/Brisala/Brisala.mesh" visible="true" cast_shadows="false" />
        </object>
        <light name="Key" type="point" status="on" color="#ffffff" range="50" attenuation_constant="1" attenuation_linear="0" attenuation_quadric="0">
            <translation x="1" y="2" z="3" />
        </light>
        <camera name="Camera1" fov="0.2616667" near_clip="0.05" far_clip="100" head_light="off" navigation_mode="none" render_mode="solid">
            <translation x="0" y="0.52" z="2" />
        </camera>
        <camera name="Overview" fov="0.8" near_clip="0.05" far_clip="100" head_light="off" navigation_mode="none" render_mode="solid">
            <translation x="0" y="0.3" z="3" />
        </camera>
    </object>
</scene>
"""


def lemma(gloss, sign_id, extra=()):
    lines = ['    <newLemma lemma="%s" idKivenSign="%d">' % (gloss, sign_id)]
    lines += ["      <%s>%s</%s>" % (tag, text, tag) for tag, text in extra]
    lines.append("    </newLemma>")
    return lines


def sentence(lemmas):
    lines = ['<?xml version="1.0" encoding="ISO-8859-1"?>', "<ORVELT>", "  <newSentence>"]
    for entry in lemmas:
        lines += lemma(*entry)
    lines += ["  </newSentence>", "</ORVELT>"]
    return lines


SENTENCES = {
    "hello_friend.xml": sentence([
        ("HELLO", 1, [("facial", "eye brows:raised")]),
        ("FRIEND", 10, [("handsNumber", "2")]),
        ("GOOD", 11, [("handsNumber", "2"), ("labial", "mouth:ls/cu")])]),
    "where_water.xml": sentence([
        ("WATER", 9, [("signSpatialLocation", "0 0 0"), ("labial", "mouth:mm")]),
        ("WHERE", 7, [("facial", "eye brows:lwrd"), ("head", "hm:*nod single*")])]),
    "help_please.xml": sentence([
        ("HELP", 6, [("handsNumber", "2"), ("facial", "cheeks:puf")]),
        ("PLEASE", 5, [("signSpatialLocation", "0.2 0.1 0"), ("facial", "eye apert:bl")]),
        ("THANK_YOU", 2, [("signSpeed", "normal")])]),
    "yes_tomorrow.xml": sentence([
        ("YES", 3, [("head", "hm:nod single")]), ("TOMORROW", 12, []),
        ("HOUSE", 8, [("handsNumber", "2"), ("facial", "eye apert:wide")]),
        ("NO", 4, [("labial", "mouth:ls/cd")])]),
}

SENTENCE_LIST = [
    "project/kiven/sentences/hello_friend.xml",
    "project/kiven/sentences/where_water.xml",
    "project/kiven/sentences/help_please.xml",
]


def natural_length(file):
    ids = {s[0]: s[3] for s in SIGNS}
    text = "\n".join(SENTENCES[file])
    return sum(ids[int(part.split('"')[0])] for part in text.split('idKivenSign="')[1:])


def sentence_list():
    """The list as the player's generator writes it, with a pause of 0.5 s."""
    lines = ["# sentence list of the player's sample sentences", "# pause duration (secs) = 0.5"]
    start = 0.0
    for path in SENTENCE_LIST:
        d = natural_length(os.path.basename(path))
        lines.append("%s %s %s" % (num(start), num(d), path))
        start += d + 0.5
    return lines


# Writing -----------------------------------------------------------------------------------------

def write_text(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n" if isinstance(lines, list) else lines)


def convert(work, xml_lines, target):
    xml = os.path.join(work, os.path.basename(target) + ".xml")
    write_text(xml, xml_lines)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    subprocess.run([CONVERTER, "-q", "-log", os.path.join(work, "converter.log"), xml, target],
                   check=True, cwd=work, stdout=subprocess.DEVNULL)


def generate(out):
    root = os.path.join(out, "KIVEN")
    characters = os.path.join(root, "media_objects", "characters")
    brisala = os.path.join(characters, "Brisala")
    work = tempfile.mkdtemp()
    try:
        convert(work, body_mesh().xml("Brisala.skeleton", face_poses()),
                os.path.join(brisala, "Brisala.mesh"))
        convert(work, skeleton_xml(), os.path.join(brisala, "Brisala.skeleton"))
        convert(work, attached_mesh(HAIR), os.path.join(brisala, "Hair", "Brisala_Hair.mesh"))
        for side in ("L", "R"):
            convert(work, attached_mesh(EYE),
                    os.path.join(brisala, "Eyes", "Brisala_%sEye.mesh" % side))
    finally:
        shutil.rmtree(work)
    for name, text in MATERIALS.items():
        write_text(os.path.join(characters, name), text)
    write_text(os.path.join(brisala, "Brisala.animrefs"),
               ["# Clips of the signing avatar: idle, head and face.", "Brisala_clips.animations"])
    write_text(os.path.join(brisala, "Brisala_clips.animations"), avatar_clips())
    catalogue = os.path.join(root, "media_objects", "animations_catalog", "KIVEN")
    for sign_id, gloss, folder, length, keys in SIGNS:
        name, lines = sign_file(sign_id, gloss, length, keys)
        write_text(os.path.join(catalogue, folder, name + "-sign.animations"), lines)
    project = os.path.join(root, "project", "kiven")
    write_text(os.path.join(project, "KIVEN.scene"), SCENE)
    for name, lines in SENTENCES.items():
        write_text(os.path.join(project, "sentences", name), lines)
    write_text(os.path.join(project, "sentences", "sample.sal"), sentence_list())
    write_text(os.path.join(project, "sentences", "sentences.txt"),
               ["# sign-sentence files of the sample list, in playing order"] + SENTENCE_LIST)


if __name__ == "__main__":
    generate(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT)
