"""Writes the avatar of the standard man: a Cal3D character in Cal3D's XML formats and the
character file of our avatar loader.

Character file ("Man.xml"), read by our avatar loader:

    <character name="...">
      <skeleton file="Man.xsf"/>                  exactly one Cal3D skeleton (.xsf or .csf)
      <mesh name="Body" file="Man.xmf"/>          one or more Cal3D meshes (.xmf or .cmf),
                                                  attached to the model in this order
      <material name="Skin" file="Man_Skin.xrf"/> optional Cal3D materials (.xrf or .crf);
                                                  material i fills material thread i
    </character>

File names are relative to the folder of the character file. The loader loads the skeleton,
every mesh and every material into one Cal3D core model, gives core material thread i the i-th
material in material set 0, creates the model, attaches every mesh and selects material set 0.

Avatar frame: the avatar faces -x with its left side at -y and z up, lengths in metres; the
simulation turns it by a quarter turn about z into the human frame (x left, y back). Every bone
has the identity rotation; the arms stand out sideways (T-pose) with the palms down, and the
loader's arm correction for this avatar family turns them down to hang beside the body. Each skin
vertex follows exactly one bone with weight 1.
"""

import math

from . import body
from .common import num, sub, rot_y, xml_escape

DECIMALS = 5


def to_avatar(p):
    """Human frame (x left, y back, z up) to the avatar frame (faces -x, left at -y, z up)."""
    return (p[1], -p[0], p[2])


def _arm_bones():
    """Avatar bones of each arm (the shoulder bone and all its descendants), by side."""
    parents = {name: parent for name, parent, _pos in body.skeleton()}
    out = {}
    for side in body.SIDES:
        root = side + "Shoulder_j"
        members = set()
        for name in parents:
            n = name
            while n is not None:
                if n == root:
                    members.add(name)
                    break
                n = parents[n]
        out[side] = members
    return out


def _tpose(side, p, shoulder, vector=False):
    """Raises a hanging arm point to the T-pose: a quarter turn about the y axis through the
    shoulder (outwards to +x for the left arm, -x for the right)."""
    angle = -0.5 * math.pi if side == "Left" else 0.5 * math.pi
    return rot_y(p, angle, (0.0, 0.0, 0.0) if vector else shoulder)


def avatar_model():
    """Bones (name, parent, absolute position) and shells (vertices, normals, faces) in the
    avatar frame and rest (T-)pose, in skeleton order."""
    jpos = body.joint_positions()
    arms = _arm_bones()
    side_of = {}
    for side, members in arms.items():
        for m in members:
            side_of[m] = side

    def place(name, p, vector=False):
        side = side_of.get(name)
        if side is not None:
            p = _tpose(side, p, jpos[side + "Shoulder_j"], vector)
        return to_avatar(p)

    bones = [(name, parent, tuple(round(c, DECIMALS) for c in place(name, pos)))
             for name, parent, pos in body.skeleton()]
    shells = {}
    for name, (verts, faces) in body.shells().items():
        normals = body.vertex_normals(verts, faces)
        shells[name] = ([place(name, v) for v in verts],
                        [place(name, n, vector=True) for n in normals], faces)
    return bones, shells


def _vec(v, decimals=DECIMALS):
    return " ".join(num(c, decimals) for c in v)


def skeleton_xml(bones):
    index = {name: i for i, (name, _p, _pos) in enumerate(bones)}
    children = {name: [] for name, _p, _pos in bones}
    for name, parent, _pos in bones:
        if parent is not None:
            children[parent].append(name)
    absolute = {name: pos for name, _p, pos in bones}
    out = ['<SKELETON VERSION="1100" NUMBONES="%d">\n' % len(bones)]
    for name, parent, pos in bones:
        rel = pos if parent is None else tuple(
            round(c, DECIMALS) for c in sub(pos, absolute[parent]))
        out.append('  <BONE ID="%d" NAME="%s" NUMCHILDS="%d">\n'
                   % (index[name], xml_escape(name), len(children[name])))
        out.append("    <TRANSLATION>%s</TRANSLATION>\n" % _vec(rel))
        out.append("    <ROTATION>0 0 0 1</ROTATION>\n")
        out.append("    <LOCALTRANSLATION>%s</LOCALTRANSLATION>\n"
                   % _vec((-pos[0], -pos[1], -pos[2])))
        out.append("    <LOCALROTATION>0 0 0 1</LOCALROTATION>\n")
        out.append("    <PARENTID>%d</PARENTID>\n" % (index[parent] if parent else -1))
        for child in children[name]:
            out.append("    <CHILDID>%d</CHILDID>\n" % index[child])
        out.append("  </BONE>\n")
    out.append("</SKELETON>\n")
    return "".join(out)


def mesh_xml(bones, shells):
    index = {name: i for i, (name, _p, _pos) in enumerate(bones)}
    verts, faces = [], []
    for name, (v, n, f) in shells.items():
        base = len(verts)
        verts += [(p, q, index[name]) for p, q in zip(v, n)]
        faces += [(a + base, b + base, c + base) for a, b, c in f]
    out = ['<MESH VERSION="1100" NUMSUBMESH="1">\n',
           '  <SUBMESH NUMVERTICES="%d" NUMFACES="%d" MATERIAL="0" NUMLODSTEPS="0" '
           'NUMSPRINGS="0" NUMTEXCOORDS="0">\n' % (len(verts), len(faces))]
    for i, (p, q, bone) in enumerate(verts):
        out.append('    <VERTEX ID="%d" NUMINFLUENCES="1">\n' % i)
        out.append("      <POS>%s</POS>\n" % _vec(p))
        out.append("      <NORM>%s</NORM>\n" % _vec(q, 4))
        out.append('      <INFLUENCE ID="%d">1</INFLUENCE>\n' % bone)
        out.append("    </VERTEX>\n")
    for a, b, c in faces:
        out.append('    <FACE VERTEXID="%d %d %d" />\n' % (a, b, c))
    out.append("  </SUBMESH>\n</MESH>\n")
    return "".join(out)


def material_xml():
    skin = "224 172 140 255"
    return ('<MATERIAL VERSION="1100" NUMMAPS="0">\n'
            "  <AMBIENT>112 86 70 255</AMBIENT>\n"
            "  <DIFFUSE>%s</DIFFUSE>\n"
            "  <SPECULAR>40 40 40 255</SPECULAR>\n"
            "  <SHININESS>8</SHININESS>\n"
            "</MATERIAL>\n" % skin)


def character_xml(name):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            "<!-- Avatar of the standard man (%s m). Generated by tools/make_avatar.py.\n"
            "     File names are relative to this folder; see Data/README.md. -->\n"
            '<character name="%s">\n'
            '  <skeleton file="Man.xsf"/>\n'
            '  <mesh name="Body" file="Man.xmf"/>\n'
            '  <material name="Skin" file="Man_Skin.xrf"/>\n'
            "</character>\n" % (num(body.HEIGHT), name))


def editor_info_xml():
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            "<!-- Avatar-editor information of the standard man. Generated by"
            " tools/make_avatar.py. -->\n"
            "<avatarEditorInfo>\n"
            "  <weight>%s</weight>\n"
            "  <height>%s</height>\n"
            "</avatarEditorInfo>\n" % (num(body.MASS), num(body.HEIGHT)))


def files():
    """{relative path: text} of every avatar file."""
    bones, shells = avatar_model()
    folder = "Avatars/ManModel_Marine/"
    return {
        folder + "Man.xml": character_xml("ManModel_Marine"),
        folder + "Man.xsf": skeleton_xml(bones),
        folder + "Man.xmf": mesh_xml(bones, shells),
        folder + "Man_Skin.xrf": material_xml(),
        folder + "Man_AvatarEditorInfo.xml": editor_info_xml(),
    }
