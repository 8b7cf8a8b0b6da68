"""Joints of the standard man: degrees of freedom, axes, movement names and ranges of motion.

Axes are given in the frame of the human at rest (x to the body's left, y backwards, z up); every
three-DoF joint uses the x, y, z axes in this order (flexion-extension, lateral movement,
rotation about the long axis). The sign of a movement follows from the right-hand rule, so the
same anatomical movement can be positive on one side and negative on the other.

Ranges are the normal values of the American Academy of Orthopaedic Surgeons ("Joint Motion:
Method of Measuring and Recording", 1965), degrees. Where the joint model cannot follow them the
deviation is noted below. Neck ranges are shared by the neck and head joints, trunk ranges by the
three trunk joints, as the user-model reader shares them.
"""

X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)

# AAOS normal ranges (degrees).
ROM = {
    "neck": {"Flexion": 45, "Extension": 45, "LateralBending": 45, "Rotation": 60},
    "spine": {"Flexion": 80, "Extension": 25, "LateralBending": 35, "Rotation": 45},
    # The shoulder's lateral DoF is limited to 90 degrees by the three-DoF joint model (its
    # middle axis must stay within +-90); elevation above shoulder height uses flexion.
    "shoulder": {"Flexion": 180, "Extension": 60, "Abduction": 90, "Adduction": 45,
                 "InternalRotation": 70, "ExternalRotation": 90},
    "elbow": {"Flexion": 150, "HyperExtension": 0},
    "forearm": {"Pronation": 80, "Supination": 80},
    "wrist": {"Flexion": 80, "Extension": 70, "RadialDeviation": 20, "UlnarDeviation": 30},
    "fingerA": {"Flexion": 90, "HyperExtension": 45},
    "fingerB": {"Flexion": 100, "HyperExtension": 0},
    "fingerC": {"Flexion": 90, "HyperExtension": 10},
    "thumbA": {"Flexion": 15, "Extension": 20, "Abduction": 70, "Adduction": 0},
    "thumbB": {"Flexion": 50, "Extension": 0},
    "thumbC": {"Flexion": 80, "HyperExtension": 20},
    "hip": {"Flexion": 120, "Extension": 30, "Abduction": 45, "Adduction": 30,
            "InternalRotation": 45, "ExternalRotation": 45},
    "knee": {"Flexion": 135, "HyperExtension": 10},
    # Tibial rotation (not in the AAOS table; our estimate of the range with the knee flexed).
    "kneeRotation": {"InternalRotation": 20, "ExternalRotation": 30},
    "ankle": {"PlantarFlexion": 50, "DorsiFlexion": 20, "Inversion": 35, "Eversion": 15},
    "toe": {"Flexion": 45, "Extension": 70},
    # Pelvis against the root of the body: small tilts only (our choice), since it turns the
    # whole body, legs included.
    "pelvis": {"ForwardBending": 15, "BackwardsBending": 15, "LateralBending": 10,
               "Rotation": 15},
}

# Comfort angles of a relaxed hand (degrees of flexion); every other comfort angle is the neutral
# zero position.
COMFORT_FLEXION = {"fingerA": 10.0, "fingerB": 15.0, "fingerC": 10.0}


class Dof:
    def __init__(self, axis, pos_name, pos_deg, neg_name, neg_deg, comfort=0.0):
        self.axis = axis
        self.move_pos = pos_name
        self.move_neg = neg_name
        self.angle_max = float(pos_deg)
        self.angle_min = -float(neg_deg)
        self.comfort = comfort


def _dof(side, axis, pos, neg, table, neg_key=None, comfort=0.0):
    """A DoF whose positive direction is the movement pos on the body's left side. Mirroring
    to the right side (x to -x) keeps rotations about x and reverses those about y and z, so a
    right-side y or z DoF takes the opposite movement as positive (and the comfort angle with
    the opposite sign)."""
    pos_deg, neg_deg = ROM[table][pos], ROM[table][neg_key or neg]
    if side == "Right" and axis != X:
        return Dof(axis, neg, neg_deg, pos, pos_deg, -comfort)
    return Dof(axis, pos, pos_deg, neg, neg_deg, comfort)


def _upright(table, forward, backward, bend, rot, pos_key_fwd, pos_key_back, split):
    """Trunk, neck and head: +x bends forward, +y bends to the left, +z turns to the left."""
    r = ROM[table]
    return [Dof(X, forward, r[pos_key_fwd] / split, backward, r[pos_key_back] / split),
            Dof(Y, "Left" + bend, r["LateralBending"] / split, "Right" + bend,
                r["LateralBending"] / split),
            Dof(Z, "Left" + rot, r["Rotation"] / split, "Right" + rot, r["Rotation"] / split)]


def joints():
    """(joint, parent bone, child bone, torque factor, [Dof]) in the order of the joint table."""
    out = []
    pelvis = ROM["pelvis"]
    out.append(("Pelvis_joint", "RootBone", "Pelvis", 5.0,
                [Dof(X, "ForwardBending", pelvis["ForwardBending"], "BackwardsBending",
                     pelvis["BackwardsBending"]),
                 Dof(Y, "LeftLateralBending", pelvis["LateralBending"], "RightLateralBending",
                     pelvis["LateralBending"]),
                 Dof(Z, "LeftLateralRotation", pelvis["Rotation"], "RightLateralRotation",
                     pelvis["Rotation"])]))
    trunk = lambda: _upright("spine", "ForwardBending", "BackwardsBending", "LateralBending",
                             "LateralRotation", "Flexion", "Extension", 3.0)
    out.append(("LowerTorso_joint", "Pelvis", "LowerTorso", 5.0, trunk()))
    out.append(("MiddleTorso_joint", "LowerTorso", "MiddleTorso", 5.0, trunk()))
    out.append(("UpperTorso_joint", "MiddleTorso", "UpperTorso", 5.0, trunk()))
    neck = lambda: _upright("neck", "Flexion", "Extension", "LateralBending", "Rotation",
                            "Flexion", "Extension", 2.0)
    out.append(("Neck_joint", "UpperTorso", "Neck", 5.0, neck()))
    out.append(("Head_joint", "Neck", "Head", 5.0, neck()))
    for side in ("Left", "Right"):
        # Arm hanging: +x swings it backwards, +y moves the left arm in, +z turns it out.
        out.append((side + "Shoulder_joint", "UpperTorso", side + "UpperArm", 5.0, [
            _dof(side, X, "Extension", "Flexion", "shoulder"),
            _dof(side, Y, "Adduction", "Abduction", "shoulder"),
            _dof(side, Z, "ExternalRotation", "InternalRotation", "shoulder")]))
        out.append((side + "Elbow_joint", side + "UpperArm", side + "LowerArm", 5.0, [
            _dof(side, X, "HyperExtension", "Flexion", "elbow"),
            _dof(side, Z, "Supination", "Pronation", "forearm")]))
        out.append((side + "Wrist_joint", side + "LowerArm", side + "Hand", 5.0, [
            _dof(side, X, "UlnarDeviation", "RadialDeviation", "wrist"),
            _dof(side, Y, "Flexion", "Extension", "wrist")]))
        for finger in ("Thumb", "Index", "Middle", "Ring", "Pinky"):
            for seg in "ABC":
                parent = side + "Hand" if seg == "A" else side + finger + chr(ord(seg) - 1)
                if finger != "Thumb":
                    # The palm faces the thigh: +y curls the left fingers.
                    table = "finger" + seg
                    dofs = [_dof(side, Y, "Flexion", "HyperExtension", table,
                                 comfort=COMFORT_FLEXION[table])]
                elif seg == "A":
                    dofs = [_dof(side, X, "Flexion", "Extension", "thumbA"),
                            _dof(side, Y, "Abduction", "Adduction", "thumbA")]
                elif seg == "B":
                    dofs = [_dof(side, X, "Flexion", "Extension", "thumbB")]
                else:
                    dofs = [_dof(side, X, "Flexion", "HyperExtension", "thumbC")]
                out.append((side + finger + seg + "_joint", parent, side + finger + seg, 1.0,
                            dofs))
    for side in ("Left", "Right"):
        out.append((side + "UpperLeg_joint", "Pelvis", side + "UpperLeg", 3.5, [
            _dof(side, X, "Extension", "Flexion", "hip"),
            _dof(side, Y, "Adduction", "Abduction", "hip"),
            _dof(side, Z, "ExternalRotation", "InternalRotation", "hip")]))
        out.append((side + "Knee_joint", side + "UpperLeg", side + "LowerLeg", 3.5, [
            _dof(side, X, "Flexion", "HyperExtension", "knee"),
            _dof(side, Z, "ExternalRotation", "InternalRotation", "kneeRotation")]))
        out.append((side + "Ankle_joint", side + "LowerLeg", side + "Foot", 3.5, [
            _dof(side, X, "PlantarFlexion", "Extension", "ankle", neg_key="DorsiFlexion"),
            _dof(side, Y, "Inversion", "Eversion", "ankle")]))
        out.append((side + "Toe_joint", side + "Foot", side + "Toe", 1.0, [
            _dof(side, X, "Flexion", "Extension", "toe")]))
    return out


def joint_order():
    """Joint names in the order of the system's joint enumeration."""
    names = ["Pelvis_joint", "LowerTorso_joint", "LowerMiddleTorso_joint", "MiddleTorso_joint",
             "MiddleUpperTorso_joint", "UpperTorso_joint", "Neck_joint", "Head_joint"]
    for side in ("Left", "Right"):
        names += [side + "Shoulder_joint", side + "Elbow_joint", side + "Wrist_joint"]
        for finger in ("Thumb", "Index", "Middle", "Ring", "Pinky"):
            names += [side + finger + s + "_joint" for s in "ABC"]
        names += [side + "UpperLeg_joint", side + "Knee_joint", side + "Ankle_joint",
                  side + "Toe_joint"]
    return names
