"""Writes Data/Humanoid.xml: skeleton, joints, body points of interest, inverse-kinematics chains,
gait mapping, gait cycle and gait-cycle generator of the standard man."""

from . import body, gait, joints, stairs
from .common import num, nums, sub, attrs

# Human bones by body region, in the order the regions are declared; each region's mass share
# is Dempster's fraction (body.MASS_SHARE). The root only places the body and has no mass.
REGIONS = [
    ("Control", ["RootBone"]),
    ("Torso", ["Pelvis", "LowerTorso", "MiddleTorso", "UpperTorso"]),
    ("Head", ["Neck", "Head"]),
]
for _s in body.SIDES:
    REGIONS.append((_s + "Arm", [_s + "UpperArm", _s + "LowerArm"]))
    REGIONS.append((_s + "Hand", [_s + "Hand"] + [_s + f + k for f in body.FINGERS
                                                  for k in "ABC"]))
for _s in body.SIDES:
    REGIONS.append((_s + "Leg", [_s + "UpperLeg", _s + "LowerLeg"]))
    REGIONS.append((_s + "Foot", [_s + "Foot", _s + "Toe"]))


def geometry(bone):
    """Collision shape and scale of a human bone."""
    if bone == "RootBone":
        return "null", 1.0
    if bone in ("Pelvis", "LowerTorso", "MiddleTorso", "UpperTorso", "Neck"):
        return "box", 1.0
    if bone == "Head":
        return "sphere", 1.0
    if bone.endswith(("UpperArm", "LowerArm", "UpperLeg", "LowerLeg")):
        return "capsule", 1.0
    if bone.endswith(("Foot", "Toe")):
        return "flatbox_foot", 1.0
    return "box", 1.0


# Inverse-kinematics chains: (name, root joint, effectors). An effector is ("poi", name, poi
# text) steering a body point of interest (optionally "->lookAt" or "->upVector"), or
# ("joint", name, parent joint, world point) for a point fixed to a bone.
def _palm(side, n):
    eff = [("poi", side + "Palm", side + "Palm")]
    if n >= 2:
        eff.append(("poi", side + "PalmLookAt", side + "Palm->lookAt"))
    if n >= 3:
        eff.append(("poi", side + "PalmUpVector", side + "Palm->upVector"))
    return eff


def _feet(*sides):
    eff = []
    for side in sides:
        eff += [("poi", side + "Heel", side + "Heel"), ("poi", side + "Toes", side + "Toes")]
    return eff


def ik_chains():
    eyes = (0.0, -0.095 - 0.6, body.Z_EYE)
    chains = [
        ("IK_DEMO_HANDS", "LowerTorso_joint", _palm("Left", 1) + _palm("Right", 1)),
        ("IK_DEMO_LEGS", "Pelvis_joint", [("poi", "LeftFootCenter", "LeftFootCenter"),
                                          ("poi", "RightFootCenter", "RightFootCenter")]),
        # The head follows a point 0.6 m straight ahead of the eyes.
        ("IK_HEAD_LOOK_AT", "Neck_joint", [("joint", "lookAt", "Head_joint", eyes)]),
    ]
    for side in ("LEFT", "RIGHT"):
        s = side.capitalize()
        for n, kind in ((1, "FREE"), (2, "LOOSE"), (3, "STRICT")):
            chains.append(("IK_GRASP_%s_PALM_%s" % (side, kind), "LowerTorso_joint",
                           _palm(s, n)))
    chains += [
        ("IKChain_gait_left", "Pelvis_joint", _feet("Left")),
        ("IKChain_gait_right", "Pelvis_joint", _feet("Right")),
        ("IKChain_gait_both", "Pelvis_joint", _feet("Left", "Right")),
        ("LowerTorso_RightIndexC_1ef", "LowerTorso_joint",
         [("poi", "RightIndexFingertip", "RightIndexFingertip")]),
        ("LowerTorso_RightIndexC_2ef", "LowerTorso_joint",
         [("poi", "RightIndexFingertip", "RightIndexFingertip")] + _palm("Right", 1)),
        ("RightShoulder_RightIndexC_1ef", "RightShoulder_joint",
         [("poi", "RightIndexFingertip", "RightIndexFingertip")]),
        ("RightShoulder_RightIndexC_2ef", "RightShoulder_joint",
         [("poi", "RightIndexFingertip", "RightIndexFingertip")] + _palm("Right", 1)),
        ("RightElbow_RightWrist_1ef", "RightElbow_joint", _palm("Right", 1)),
        ("RightShoulder_RightWrist_1ef", "RightShoulder_joint", _palm("Right", 1)),
        ("RightShoulder_RightWrist_2ef", "RightShoulder_joint", _palm("Right", 2)),
        ("RightShoulder_RightWrist_3ef", "RightShoulder_joint", _palm("Right", 3)),
        ("LowerTorso_RightWrist_1ef", "LowerTorso_joint", _palm("Right", 1)),
        ("LowerTorso_RightWrist_2ef", "LowerTorso_joint", _palm("Right", 2)),
        ("LowerTorso_RightWrist_3ef", "LowerTorso_joint", _palm("Right", 3)),
        ("LeftShoulder_LeftWrist_1ef", "LeftShoulder_joint", _palm("Left", 1)),
        ("LowerTorso_LeftWrist_1ef", "LowerTorso_joint", _palm("Left", 1)),
        ("LowerTorso_LeftWrist_2ef", "LowerTorso_joint", _palm("Left", 2)),
        ("MiddleTorso_LeftWrist_2ef", "MiddleTorso_joint", _palm("Left", 2)),
    ]
    for s in body.SIDES:
        chains.append(("%sUpperLeg_Poi%sHeel_1ef" % (s, s), s + "UpperLeg_joint",
                       [("poi", s + "Heel", s + "Heel")]))
        chains.append(("%sUpperLeg_Poi%sHeel_3ef" % (s, s), s + "UpperLeg_joint",
                       _feet(s) + [("poi", s + "FootCenter", s + "FootCenter")]))
    return chains


# Gait inputs (clinical sign convention) onto joint DoFs: (input, joint, DoF index, inverse).
GAIT_MAPPING = []
for _s in body.SIDES:
    GAIT_MAPPING += [
        (_s + "HipFlexion", _s + "UpperLeg_joint", 0, True),     # +x is hip extension
        (_s + "KneeFlexion", _s + "Knee_joint", 0, False),
        (_s + "AnkleDorsiflexion", _s + "Ankle_joint", 0, True),  # +x is plantar flexion
        (_s + "HipAdduction", _s + "UpperLeg_joint", 1, _s == "Right"),
    ]
GAIT_MAPPING_NAME = "clinicalGaitAngles"

# Swing-foot trajectories over the swing phase for the gait-cycle generator: (t as a fraction of
# the swing, forward travel dy and height dz in metres) for a stride of 1.4 m, after the toe and
# heel paths of Winter (1992), "Foot trajectory in human gait".
GENERATOR = [
    ("swingToe_normal", [(0.0, 0.0, 0.0), (0.2, 0.25, 0.04), (0.5, 0.70, 0.013),
                         (0.85, 1.20, 0.045), (1.0, 1.40, 0.07)]),
    ("swingHeel_normal", [(0.0, 0.0, 0.15), (0.3, 0.35, 0.25), (0.6, 0.85, 0.12),
                          (0.9, 1.30, 0.03), (1.0, 1.40, 0.0)]),
]


def build():
    centres = body.body_centres()
    jpos = {name: pos for name, pos in body.joint_positions().items()}
    joint_anchor = lambda joint: jpos[joint[:-len("oint")]]
    out = []
    w = out.append
    w('<?xml version="1.0" encoding="UTF-8"?>\n')
    w("<!-- Standard man, %s m and %s kg. Generated by tools/make_humanoid.py: edit the generator,"
      " not this file.\n     Lengths in metres, angles in degrees, masses as fractions of the"
      " body mass (see Data/README.md). -->\n" % (num(body.HEIGHT), num(body.MASS)))
    w("<humanoid>\n")
    w('  <skeleton%s>\n' % attrs([("mass", num(body.MASS))]))
    w("    <bones>\n")
    for region, bones in REGIONS:
        w('      <boneGroup%s>\n' % attrs([("region", region),
                                          ("massPercentage", num(body.MASS_SHARE[region]))]))
        for bone in bones:
            shape, sc = geometry(bone)
            w('        <bone%s/>\n' % attrs([("name", bone), ("geometry", shape),
                                             ("scale", num(sc)),
                                             ("canCollide", "false" if bone == "RootBone"
                                              else "true")]))
        w("      </boneGroup>\n")
    w("    </bones>\n")
    w("    <joints>\n")
    order = joints.joint_order()
    for name, parent, child, torque, dofs in sorted(joints.joints(),
                                                    key=lambda r: order.index(r[0])):
        w('      <joint%s>\n' % attrs([("name", name), ("bone1", parent), ("bone2", child),
                                       ("torqueFactor", num(torque)),
                                       ("agilityFactor", "1")]))
        for d in dofs:
            w('        <dof%s/>\n' % attrs([("angleMin", num(d.angle_min)),
                                            ("angleMax", num(d.angle_max)),
                                            ("angleComfort", num(d.comfort)),
                                            ("axisRel", nums(d.axis, 0)),
                                            ("moveNeg", d.move_neg), ("movePos", d.move_pos)]))
        w("      </joint>\n")
    w("    </joints>\n")
    w("    <pois>\n")
    for name, bone, pos, look, up in body.points_of_interest():
        a = [("name", name), ("bone", bone), ("posRel", nums(sub(pos, centres[bone])))]
        if look:
            a.append(("lookAt", nums(look)))
            if up:
                a.append(("upVector", nums(up)))
        w('      <poi%s/>\n' % attrs(a))
    w("    </pois>\n")
    w("  </skeleton>\n")
    w("  <ik>\n    <ikChains>\n")
    chains = ik_chains()
    for name, root, effectors in chains:
        w('      <ikChain%s>\n' % attrs([("name", name)]))
        w('        <ikRoot%s/>\n' % attrs([("name", root)]))
        for eff in effectors:
            if eff[0] == "poi":
                w('        <ikEffectorPoi%s/>\n' % attrs([("name", eff[1]), ("poi", eff[2])]))
            else:
                rel = sub(eff[3], joint_anchor(eff[2]))
                w('        <ikEffector%s/>\n' % attrs([("name", eff[1]), ("parent", eff[2]),
                                                       ("posRel", nums(rel))]))
        w("      </ikChain>\n")
    w("    </ikChains>\n  </ik>\n")
    w("  <mappingSets>\n")
    w('    <mappingSet%s>\n' % attrs([("name", GAIT_MAPPING_NAME)]))
    for src, joint, axis, inverse in GAIT_MAPPING:
        w('      <mappingJoint%s/>\n' % attrs([("from", src), ("to", joint), ("axis", axis),
                                              ("inverse", "true" if inverse else "false")]))
    w("    </mappingSet>\n")
    w("  </mappingSets>\n")
    w("  <gait>\n    <gaitCycles>\n")
    cycles = [("gait_Norvak", (gait.LEFT_TOE_OFF, 1.0, gait.RIGHT_TOE_OFF, gait.RIGHT_HEEL_STRIKE),
               gait.samples(101))]
    for name, kind, scale in stairs.STYLES:
        cycles.append((name, stairs.swing_times(kind), stairs.samples(kind, scale, 101)))
    for name, swing, data in cycles:
        w('      <gaitCycle%s>\n' % attrs([("name", name), ("mapping", GAIT_MAPPING_NAME),
                                           ("ikBoth", "IKChain_gait_both"),
                                           ("ikLeft", "IKChain_gait_left"),
                                           ("ikRight", "IKChain_gait_right")]))
        w('        <dataSwingTimes%s/>\n' % attrs([("leftStart", num(swing[0])),
                                                   ("leftEnd", num(swing[1])),
                                                   ("rightStart", num(swing[2])),
                                                   ("rightEnd", num(swing[3]))]))
        for t, values in data:
            w('        <data%s/>\n' % attrs([("t", num(t, 6))] +
                                            [(n, num(v, 3)) for n, v in values]))
        w("      </gaitCycle>\n")
    w("    </gaitCycles>\n")
    w("    <gaitCycleGenerator>\n")
    for name, points in GENERATOR:
        w('      <gaitCycleConfiguration%s>\n' % attrs([("name", name)]))
        for t, dy, dz in points:
            w('        <point%s/>\n' % attrs([("t", num(t)), ("dy", num(dy)), ("dz", num(dz))]))
        w("      </gaitCycleConfiguration>\n")
    w("    </gaitCycleGenerator>\n")
    w("  </gait>\n")
    w("</humanoid>\n")
    return "".join(out)
