#!/usr/bin/env python3
"""Writes the sample scene models of Data/SceneModels: each scene file with its graphics file.

    tools/make_scene_models.py [data folder]      (default: the repository's Data folder)

writes into the folder's SceneModels folder:

RoomWithTable.xml + RoomWithTable.obj (+ .mtl):
    a room whose floor is a floor geometry at height 0 (taking no contacts: the scene model's
    own floor plane at the same height holds what stands on it) and a table whose top is a floor
    geometry at 0.75, with a vase (a triangle mesh taken from the graphics file) and a poi set on the table.
Kitchen.xml + Kitchen.osg:
    the room and the table, a door on a hinge chain ("doorHinge", configurations "closed" and
    "open") in a door frame, a drawer on a sliding chain ("drawerSlide", "closed" and "open") in a
    cabinet, a wall shelf with a point to reach and a label to read, a jar on the shelf (a
    moveable with the right palm's grasp point on its front, "jarGrasp"), and scene rules that
    interlock the door and the drawer: the drawer can only be pulled out while the door stands
    open at least 60 degrees, and an open door cannot close while the drawer is out.

Coordinates are metres, z points up. The output is the same on every run: numbers are written
with fixed decimals, files with "\\n" line ends.
"""

import math
import os
import sys


def num(value, decimals=4):
    """Fixed-point text with trailing zeros removed ("0.25", "-1.5", "3"); never "-0"."""
    text = "%.*f" % (decimals, value)
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def nums(values, sep=","):
    return sep.join(num(v) for v in values)


# --------------------------------------------------------------------------------------------
# Shapes of the graphics files: lists of triangles (three corners) with one normal per triangle.

def box_triangles(centre, size):
    """The 12 triangles of an axis-aligned box, counter-clockwise seen from outside."""
    cx, cy, cz = centre
    hx, hy, hz = size[0] / 2.0, size[1] / 2.0, size[2] / 2.0
    triangles = []
    for axis in range(3):
        for sign in (-1.0, 1.0):
            normal = [0.0, 0.0, 0.0]
            normal[axis] = sign
            u, v = [(1, 2), (2, 0), (0, 1)][axis]
            corners = []
            for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [0.0, 0.0, 0.0]
                p[axis] = sign
                p[u] = a * sign
                p[v] = b
                corners.append((cx + p[0] * hx, cy + p[1] * hy, cz + p[2] * hz))
            triangles.append((corners[0], corners[1], corners[2], tuple(normal)))
            triangles.append((corners[0], corners[2], corners[3], tuple(normal)))
    return triangles


def vase_triangles(centre, radius, height, sides=8):
    """A closed vase: a prism of `sides` faces, wider at the top, with bottom and top caps."""
    cx, cy, cz = centre
    bottom, top = [], []
    for k in range(sides):
        a = 2.0 * math.pi * k / sides
        bottom.append((cx + 0.6 * radius * math.cos(a), cy + 0.6 * radius * math.sin(a), cz))
        top.append((cx + radius * math.cos(a), cy + radius * math.sin(a), cz + height))
    triangles = []

    def add(p, q, r):
        e1 = [q[i] - p[i] for i in range(3)]
        e2 = [r[i] - p[i] for i in range(3)]
        n = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
             e1[0] * e2[1] - e1[1] * e2[0])
        length = math.sqrt(sum(c * c for c in n))
        triangles.append((p, q, r, tuple(c / length for c in n)))

    for k in range(sides):
        j = (k + 1) % sides
        add(bottom[k], bottom[j], top[j])
        add(bottom[k], top[j], top[k])
        add((cx, cy, cz), bottom[j], bottom[k])
        add((cx, cy, cz + height), top[k], top[j])
    return triangles


# --------------------------------------------------------------------------------------------
# The scene's parts: name, colour and triangles (world coordinates).

ROOM = (6.0, 5.0, 2.6)         # inner size; the floor's top is at z = 0
WALL = 0.1
TABLE_CENTRE = (1.5, 1.0)
TABLE_TOP = 0.75               # the table top's upper face
DOOR_CENTRE = (0.0, -2.55, 1.0)     # in the opening of the front wall
# The door clears the floor by 1 cm: a door leaf resting on the floor has contacts there in
# every step, and their friction (unbounded, as for every contact) holds it shut against any
# pull through the joints' motors.
DOOR_SIZE = (0.9, 0.04, 1.98)
CABINET_CENTRE = (-2.7, 1.5, 0.45)
CABINET_SIZE = (0.6, 0.8, 0.9)
DRAWER_CENTRE = (-2.7, 1.5, 0.7)
DRAWER_SIZE = (0.55, 0.7, 0.2)
# A wall shelf on the left wall, its board's top 2.055 m above the floor: what stands on it is
# within an unimpaired adult's overhead reach, but beyond it for a shoulder that cannot raise the
# arm fully (see make_scenarios.py). A label sits on its front edge.
WALL_SHELF_CENTRE = (-2.84, 0.4, 2.04)
WALL_SHELF_SIZE = (0.32, 0.8, 0.03)
# A jar standing on the shelf, 2 cm back from its front edge: a box 8.5 cm across, 14 cm tall and
# of 0.5 kg (sizes and mass chosen by us).
JAR_SIZE = (0.085, 0.085, 0.14)
JAR_CENTRE = (WALL_SHELF_CENTRE[0] + WALL_SHELF_SIZE[0] / 2 - 0.02 - JAR_SIZE[0] / 2,
              WALL_SHELF_CENTRE[1], WALL_SHELF_CENTRE[2] + WALL_SHELF_SIZE[2] / 2 + JAR_SIZE[2] / 2)
JAR_MASS = 0.5
# The right palm's point on the jar's side facing the room: 2 cm off its face (the palm's half
# thickness), at the jar's mid-height; and where the palm's normal (its point's look-at, 10 cm
# long in the humanoid) then ends, inside the jar: the palm faces the jar.
JAR_GRASP = (JAR_SIZE[0] / 2 + 0.02, 0, 0)
JAR_GRASP_FACING = (JAR_GRASP[0] - 0.1, 0, 0)


def room_boxes():
    """(centre, size) of the floor and the walls (the room stands at the origin); the front wall
    (-y) has the door's opening, 1.1 wide and 2.2 high, centred at x = 0."""
    sx, sy, sz = ROOM
    front = -(sy + WALL) / 2
    opening = 0.55
    side = (sx / 2 + WALL) - opening
    return [
        ((0, 0, -WALL / 2), (sx + 2 * WALL, sy + 2 * WALL, WALL)),
        ((-(sx + WALL) / 2, 0, sz / 2), (WALL, sy, sz)),
        (((sx + WALL) / 2, 0, sz / 2), (WALL, sy, sz)),
        ((0, (sy + WALL) / 2, sz / 2), (sx + 2 * WALL, WALL, sz)),
        ((-(opening + side / 2), front, sz / 2), (side, WALL, sz)),
        ((opening + side / 2, front, sz / 2), (side, WALL, sz)),
        ((0, front, (2.2 + sz) / 2), (2 * opening, WALL, sz - 2.2)),
    ]


def table_boxes():
    """(centre, size) of the top and the four legs, relative to the table's position."""
    top_thickness = 0.04
    leg = 0.05
    leg_height = TABLE_TOP - top_thickness
    boxes = [((0, 0, TABLE_TOP - top_thickness / 2), (1.2, 0.8, top_thickness))]
    for x in (-0.55, 0.55):
        for y in (-0.35, 0.35):
            boxes.append(((x, y, leg_height / 2), (leg, leg, leg_height)))
    return boxes


def frame_boxes():
    """(centre, size) of the door frame's posts and lintel, relative to the frame's position."""
    half = DOOR_SIZE[0] / 2 + 0.05
    return [((-half, 0, 1.05), (0.1, 0.12, 2.1)), ((half, 0, 1.05), (0.1, 0.12, 2.1)),
            ((0, 0, 2.15), (DOOR_SIZE[0] + 0.2, 0.12, 0.1))]


def cabinet_boxes():
    """(centre, size) of the cabinet's carcass (back, sides, bottom, top and the shelf under the
    drawer), relative to the cabinet's position; the front (+x) is open for the drawer."""
    sx, sy, sz = CABINET_SIZE
    t = 0.02
    return [((-sx / 2 + t / 2, 0, 0), (t, sy, sz)),
            ((0, -sy / 2 + t / 2, 0), (sx, t, sz)),
            ((0, sy / 2 - t / 2, 0), (sx, t, sz)),
            ((0, 0, -sz / 2 + t / 2), (sx, sy, t)),
            ((0, 0, sz / 2 - t / 2), (sx, sy, t)),
            ((0, 0, 0.13), (sx, sy, t))]


def offset(centre, by):
    return tuple(centre[i] + by[i] for i in range(3))


def parts(with_mechanisms):
    """The graphics parts: (node name, RGB colour, triangles)."""
    room = []
    for centre, size in room_boxes():
        room += box_triangles(centre, size)
    table = []
    position = (TABLE_CENTRE[0], TABLE_CENTRE[1], 0.0)
    for centre, size in table_boxes():
        table += box_triangles(offset(centre, position), size)
    result = [("room", (0.85, 0.82, 0.75), room), ("table", (0.55, 0.35, 0.2), table)]
    if not with_mechanisms:
        vase = vase_triangles((TABLE_CENTRE[0] + 0.3, TABLE_CENTRE[1] - 0.1, TABLE_TOP), 0.08, 0.3)
        result.append(("vase", (0.2, 0.4, 0.8), vase))
        return result
    frame = []
    frame_position = (DOOR_CENTRE[0], DOOR_CENTRE[1], 0.0)
    for centre, size in frame_boxes():
        frame += box_triangles(offset(centre, frame_position), size)
    cabinet = []
    for centre, size in cabinet_boxes():
        cabinet += box_triangles(offset(centre, CABINET_CENTRE), size)
    result += [
        ("wallShelf", (0.6, 0.45, 0.25), box_triangles(WALL_SHELF_CENTRE, WALL_SHELF_SIZE)),
        ("doorFrame", (0.4, 0.4, 0.45), frame),
        ("door", (0.7, 0.5, 0.3), box_triangles(DOOR_CENTRE, DOOR_SIZE)),
        ("cabinet", (0.9, 0.9, 0.9), cabinet),
        ("drawer", (0.8, 0.3, 0.3), box_triangles(DRAWER_CENTRE, DRAWER_SIZE)),
        ("jar", (0.85, 0.75, 0.4), box_triangles(JAR_CENTRE, JAR_SIZE)),
    ]
    return result


# --------------------------------------------------------------------------------------------
# Graphics files

def y_up(p):
    """Wavefront files count y as up: the scene-graph reader turns (x, y, z) into (x, -z, y)."""
    return (p[0], p[2], -p[1])


def write_obj(folder, name, graphics):
    """Wavefront file: one object per part, each with its own material."""
    lines = ["# %s: made by tools/make_scene_models.py" % name, "mtllib %s.mtl" % name]
    materials = ["# %s: made by tools/make_scene_models.py" % name]
    first_vertex = 1
    first_normal = 1
    for node, colour, triangles in graphics:
        materials += ["newmtl %s" % node, "Kd %s" % nums(colour, " "), ""]
        lines += ["o %s" % node, "usemtl %s" % node]
        for p, q, r, _ in triangles:
            for corner in (p, q, r):
                lines.append("v %s" % nums(y_up(corner), " "))
        for _, _, _, n in triangles:
            lines.append("vn %s" % nums(y_up(n), " "))
        for k in range(len(triangles)):
            v = first_vertex + 3 * k
            n = first_normal + k
            lines.append("f %d//%d %d//%d %d//%d" % (v, n, v + 1, n, v + 2, n))
        first_vertex += 3 * len(triangles)
        first_normal += len(triangles)
    write(os.path.join(folder, name + ".obj"), lines)
    write(os.path.join(folder, name + ".mtl"), materials)


def write_osg(folder, name, graphics):
    """Scene-graph text file: a group holding one transform per part, named after the part."""
    lines = ["Group {", '  name "%s"' % name, "  nodeMask 0xffffffff", "  cullingActive TRUE",
             "  num_children %d" % len(graphics)]
    for node, colour, triangles in graphics:
        n = 3 * len(triangles)
        lines += [
            "  MatrixTransform {",
            '    name "%s"' % node,
            "    nodeMask 0xffffffff",
            "    cullingActive TRUE",
            "    referenceFrame RELATIVE",
            "    Matrix {",
            "      1 0 0 0",
            "      0 1 0 0",
            "      0 0 1 0",
            "      0 0 0 1",
            "    }",
            "    num_children 1",
            "    Geode {",
            '      name "%s"' % node,
            "      nodeMask 0xffffffff",
            "      cullingActive TRUE",
            "      num_drawables 1",
            "      Geometry {",
            "        useDisplayList TRUE",
            "        useVertexBufferObjects FALSE",
            "        PrimitiveSets 1",
            "        {",
            "          DrawArrays TRIANGLES 0 %d" % n,
            "        }",
            "        VertexArray Vec3Array %d" % n,
            "        {",
        ]
        for p, q, r, _ in triangles:
            for corner in (p, q, r):
                lines.append("          %s" % nums(corner, " "))
        lines += ["        }", "        NormalBinding PER_VERTEX", "        NormalArray Vec3Array %d" % n,
                  "        {"]
        for _, _, _, normal in triangles:
            lines += ["          %s" % nums(normal, " ")] * 3
        lines += ["        }", "        ColorBinding OVERALL", "        ColorArray Vec4Array 1",
                  "        {", "          %s 1" % nums(colour, " "), "        }",
                  "      }", "    }", "  }"]
    lines.append("}")
    write(os.path.join(folder, name + ".osg"), lines)


# --------------------------------------------------------------------------------------------
# Scene files

def box_element(centre, size, floor=False, extra=""):
    attributes = 'geometry="box" posRel="%s" boxSize="%s"' % (nums(centre), nums(size))
    if floor:
        attributes += ' isFloor="true"'
    return "<object %s%s />" % (attributes, extra)


def compound(name, kind, node, position, geometries, color=None, mass=None, poi_sets=(),
             interfaces=()):
    head = '<compoundObject name="%s" type="%s" osgNode="%s" posAbs="%s"' % (
        name, kind, node, nums(position))
    if color:
        head += ' color="%s"' % nums(color)
    if mass is not None:
        head += ' mass="%s"' % num(mass)
    lines = ["\t\t" + head + ">", "\t\t\t<objects>"]
    lines += ["\t\t\t\t" + g for g in geometries]
    lines.append("\t\t\t</objects>")
    if poi_sets:
        lines.append("\t\t\t<poiSets>")
        for set_name, transforms, pois in poi_sets:
            lines.append('\t\t\t\t<poiSet name="%s">' % set_name)
            for translate, rotate in transforms:
                element = '<transform translate="%s"' % nums(translate)
                if rotate:
                    element += ' rotate="%s"' % nums(rotate)
                lines.append("\t\t\t\t\t" + element + " />")
            for poi_name, position_rel, attributes in pois:
                if not attributes:
                    lines.append('\t\t\t\t\t<poi name="%s" posRel="%s" />' % (
                        poi_name, nums(position_rel)))
                    continue
                lines.append('\t\t\t\t\t<poi name="%s" posRel="%s">' % (poi_name, nums(position_rel)))
                for key, values in attributes:
                    lines.append('\t\t\t\t\t\t<attribute %s="%s" />' % (key, nums(values)))
                lines.append("\t\t\t\t\t</poi>")
            lines.append("\t\t\t\t</poiSet>")
        lines.append("\t\t\t</poiSets>")
    if interfaces:
        lines.append("\t\t\t<interfaces>")
        lines += ['\t\t\t\t<interface name="%s" />' % i for i in interfaces]
        lines.append("\t\t\t</interfaces>")
    lines.append("\t\t</compoundObject>")
    return lines


# The scene model lays its own floor plane at z = 0 into the contact pass. The room's floor box,
# whose top is the same z = 0, stays a floor geometry (the walking graph is built on it) but takes
# no contacts: a foot standing on two floors at once gets two sets of contacts, each with unbounded
# friction, which the rigid-body solver cannot resolve. (Floor heights, cast only at geometries
# that take contacts, then come from the plane: the same 0.)
FLOOR_BOX_TAKES_NO_CONTACTS = ' canCollide="false"'


def room_and_table():
    room = compound("room", "static", "room", (0, 0, 0),
                    [box_element(c, s, floor=True, extra=FLOOR_BOX_TAKES_NO_CONTACTS) if k == 0
                     else box_element(c, s) for k, (c, s) in enumerate(room_boxes())],
                    color=(0.85, 0.82, 0.75, 0.5))
    table = compound("table", "static", "table", (TABLE_CENTRE[0], TABLE_CENTRE[1], 0),
                     [box_element(c, s, floor=(k == 0)) for k, (c, s) in enumerate(table_boxes())],
                     color=(0.55, 0.35, 0.2, 0.5),
                     poi_sets=[("tableTop", [((0, 0, TABLE_TOP), None)],
                                [("centre", (0, 0, 0), []),
                                 ("corner", (0.5, 0.3, 0), [("radius", (0.05,))])])])
    return room, table


def scene(name, graphics_file, objects, chains=(), rules=()):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "",
             '<scene name="%s" osgSceneFile="%s">' % (name, graphics_file), "\t<compoundObjects>"]
    for object_lines in objects:
        lines += object_lines
    lines.append("\t</compoundObjects>")
    if chains:
        lines.append("\t<dofChains>")
        for chain_lines in chains:
            lines += chain_lines
        lines.append("\t</dofChains>")
    if rules:
        lines.append("\t<rules>")
        for rule_lines in rules:
            lines += rule_lines
        lines.append("\t</rules>")
    lines.append("</scene>")
    return lines


def room_with_table(folder):
    room, table = room_and_table()
    # The vase has no posAbs: it stands where its node of the graphics file is, and its
    # collision shape is that node's mesh.
    vase = ['\t\t<compoundObject name="vase" type="static" osgNode="vase">', "\t\t\t<objects>",
            '\t\t\t\t<object geometry="trimesh" osgNode="vase" />', "\t\t\t</objects>",
            "\t\t\t<interfaces>", '\t\t\t\t<interface name="decoration" />', "\t\t\t</interfaces>",
            "\t\t</compoundObject>"]
    write_obj(folder, "RoomWithTable", parts(False))
    write(os.path.join(folder, "RoomWithTable.xml"),
          scene("RoomWithTable", "RoomWithTable.obj", [room, table, vase]))


def chain(name, start, end, dof, configurations):
    lines = ['\t\t<dofChain name="%s" start="%s" end="%s" flagStartEnabled="true">' % (name, start, end),
             "\t\t\t<dofs>", "\t\t\t\t" + dof, "\t\t\t</dofs>", "\t\t\t<configurationPool>"]
    for identifier, value in configurations:
        lines += ['\t\t\t\t<configuration id="%s">' % identifier,
                  '\t\t\t\t\t<dof idx="0" value="%s" />' % num(value), "\t\t\t\t</configuration>"]
    lines += ["\t\t\t</configurationPool>", "\t\t</dofChain>"]
    return lines


def rule(name, kind, conditions, results):
    lines = ['\t\t<rule name="%s" type="%s">' % (name, kind), "\t\t\t<conditions>"]
    lines += ["\t\t\t\t<condition %s />" % c for c in conditions]
    lines += ["\t\t\t</conditions>", "\t\t\t<results>"]
    lines += ["\t\t\t\t<result %s />" % r for r in results]
    lines += ["\t\t\t</results>", "\t\t</rule>"]
    return lines


def kitchen(folder):
    room, table = room_and_table()
    frame_position = (DOOR_CENTRE[0], DOOR_CENTRE[1], 0)
    frame = compound("doorFrame", "static", "doorFrame", frame_position,
                     [box_element(c, s) for c, s in frame_boxes()])
    hinge = (DOOR_CENTRE[0] - DOOR_SIZE[0] / 2, DOOR_CENTRE[1], DOOR_CENTRE[2])
    door = compound("door", "moveable", "door", DOOR_CENTRE, [box_element((0, 0, 0), DOOR_SIZE)],
                    mass=20,
                    poi_sets=[("doorHandle", [((0.35, 0, 0), (90, 0, 0, 1))],
                               [("inside", (0.06, 0, 0), [("pullAxis", (0, 1, 0))]),
                                ("outside", (-0.06, 0, 0), [("pushAxis", (0, 1, 0))])]),
                              # Where the right palm goes to hold the handle (named after the
                              # palm, the effector of the task scenarios' reaching chain).
                              ("doorReach", [((0.35, 0, 0), (90, 0, 0, 1))],
                               [("RightPalm", (0.06, 0, 0), [])])],
                    interfaces=["doorHandle"])
    cabinet = compound("cabinet", "static", "cabinet", CABINET_CENTRE,
                       [box_element(c, s) for c, s in cabinet_boxes()],
                       poi_sets=[("cabinetTop", [], [("lookAt", (0, 0, CABINET_SIZE[2] / 2), [])])])
    front = WALL_SHELF_SIZE[0] / 2
    shelf = compound("wallShelf", "static", "wallShelf", WALL_SHELF_CENTRE,
                     [box_element((0, 0, 0), WALL_SHELF_SIZE)],
                     poi_sets=[("shelfLabel", [], [("lookAt", (front, 0, 0), [])]),
                               # Where the right palm goes to take a jar from the shelf's front:
                               # 4 cm before and above its edge, clear of the board.
                               ("shelfReach", [], [("RightPalm", (front + 0.04, 0, 0.04), [])])])
    drawer = compound("drawer", "moveable", "drawer", DRAWER_CENTRE,
                      [box_element((0, 0, 0), DRAWER_SIZE)], mass=3,
                      poi_sets=[("drawerHandle", [], [("grip", (DRAWER_SIZE[0] / 2 + 0.02, 0, 0),
                                                            [("pullAxis", (1, 0, 0))])]),
                                ("drawerReach", [],
                                 [("RightPalm", (DRAWER_SIZE[0] / 2 + 0.05, 0, 0), [])])])
    # The jar is taken with the right hand closed on it from the front.
    jar = compound("jar", "moveable", "jar", JAR_CENTRE, [box_element((0, 0, 0), JAR_SIZE)],
                   mass=JAR_MASS, poi_sets=[("jarGrasp", [], [("RightPalm", JAR_GRASP, []),
                                                 ("RightPalmLookAt", JAR_GRASP_FACING, [])])])
    chains = [
        chain("doorHinge", "door", "doorFrame",
              '<dof type="rotational" posAbs="%s" axisAbs="0,0,1" rangeMin="0" rangeMax="100" '
              'fResist="0.5" velocSpring="0" />' % nums(hinge),
              [("closed", 0), ("open", 90)]),
        chain("drawerSlide", "drawer", "cabinet",
              '<dof type="translational" axisAbs="1,0,0" rangeMin="0" rangeMax="0.45" '
              'fResist="0.2" velocSpring="0" />',
              [("closed", 0), ("open", 0.4)]),
    ]
    door_at = 'data1="doorHinge" data2="0"'
    drawer_at = 'data1="drawerSlide" data2="0"'
    rules = [
        # The drawer runs inside the cabinet and under the door's swing; the door turns on its
        # frame (its edge meets the hinge-side post as soon as it opens, which would push it shut).
        rule("DrawerRunsInsideCabinet", "AppliesOnce", ['type="AlwaysTrue"'],
             ['type="MoveableCannotCollideWithStatic" data1="drawer" data2="cabinet"',
              'type="MoveableCannotCollideWithMoveable" data1="door" data2="drawer"',
              'type="MoveableCannotCollideWithStatic" data1="door" data2="doorFrame"']),
        rule("DoorOnItsHinge", "AppliesAlways", ['type="DofChainIsNotActive" data1="doorHinge"'],
             ['type="DofChainActivate" data1="doorHinge"']),
        rule("OpenDoorUnlocksDrawer", "AppliesAlways",
             ['type="DofValueBiggerOrEqualToParam1" %s param1="60"' % door_at],
             ['type="DofSetParam_rangeMax" %s param1="0.45"' % drawer_at]),
        rule("ClosedDoorLocksDrawer", "AppliesAlways",
             ['type="DofValueSmallerThanParam1" %s param1="60"' % door_at],
             ['type="DofSetParam_rangeMax" %s param1="0"' % drawer_at]),
        # Only an open door is held: a drawer dragged past its lock (a kinematic hand is not
        # stopped by it) would otherwise have the door's raised lower limit swing a closed door
        # open by itself.
        rule("PulledDrawerHoldsDoorOpen", "AppliesAlways",
             ['type="DofValueBiggerThanParam1" %s param1="0.05"' % drawer_at,
              'type="DofValueBiggerOrEqualToParam1" %s param1="60"' % door_at],
             ['type="DofSetParam_rangeMin" %s param1="60"' % door_at]),
        rule("ClosedDrawerFreesDoor", "AppliesAlways",
             ['type="DofValueSmallerOrEqualToParam1" %s param1="0.05"' % drawer_at],
             ['type="DofSetParam_rangeMin" %s param1="0"' % door_at]),
        # A soft self-closing drawer while its slide is in use.
        rule("DrawerClosesGently", "AppliesOnce", ['type="DofChainIsActive" data1="drawerSlide"'],
             ['type="DofSetParam_velocSpring" %s param1="-0.05"' % drawer_at,
              'type="DofSetParam_fResist" %s param1="2"' % drawer_at]),
    ]
    write_osg(folder, "Kitchen", parts(True))
    write(os.path.join(folder, "Kitchen.xml"),
          scene("Kitchen", "Kitchen.osg", [room, table, frame, door, cabinet, shelf, drawer, jar],
                chains,
                rules))


def write(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "Data")
    folder = os.path.join(data, "SceneModels")
    os.makedirs(folder, exist_ok=True)
    room_with_table(folder)
    kitchen(folder)


if __name__ == "__main__":
    main()
