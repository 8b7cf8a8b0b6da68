"""The standard man: skeleton, skin shells, collision boxes and body points of interest.

Everything here is in the human frame the simulation core uses: metres, x to the body's left,
y backwards (the body faces -y), z up, the origin on the floor between the feet. The body stands
with its arms hanging, palms facing the thighs and thumbs forward (the pose the avatar reaches
after its arms are turned down at load time); the avatar generator derives its T-pose from it.

Proportions: segment lengths and heights are the fractions of body height of Drillis and Contini
(1966) as given in Winter, "Biomechanics and Motor Control of Human Movement" (body height
H = 1.75 m); hand and finger segment lengths are fractions of hand length after Buchholz,
Armstrong and Goldstein (1992); segment masses are Dempster's fractions as tabulated by Winter.
Girths and widths not given by those tables are typical adult-male values chosen by us.
"""

import math

from .common import PI, add, sub, scale, dot, cross, length, unit

HEIGHT = 1.75
MASS = 75.0
H = HEIGHT

# Heights above the floor (Drillis and Contini fractions of H).
Z_EYE = 0.936 * H
Z_CHIN = 0.870 * H
Z_SHOULDER = 0.818 * H
Z_CHEST = 0.720 * H
Z_ELBOW = 0.630 * H
Z_HIP = 0.530 * H
Z_WRIST = 0.485 * H
Z_KNEE = 0.285 * H
Z_ANKLE = 0.039 * H
FOOT_LENGTH = 0.152 * H
HAND_LENGTH = 0.108 * H

# Spine joints (our placement between those landmarks): L5/S1, T12/L1, mid-thorax, C7/T1, C0/C1.
Z_LOWER_TORSO = 0.571 * H
Z_MIDDLE_TORSO = 0.634 * H
Z_UPPER_TORSO = Z_CHEST
Z_NECK = 0.846 * H
Z_HEAD = 0.906 * H

# Lateral joint places: shoulder centres 0.217 H apart (bideltoid breadth 0.259 H less the
# deltoids), hip centres 0.103 H apart (inside the 0.191 H hip breadth).
X_SHOULDER = 0.1085 * H
X_HIP = 0.0515 * H

# Foot: heel 0.22 foot lengths behind the ankle axis, ball of the foot 0.72 foot lengths ahead of
# the heel.
Y_HEEL = 0.22 * FOOT_LENGTH
Y_TOE_TIP = Y_HEEL - FOOT_LENGTH
Y_BALL = Y_HEEL - 0.72 * FOOT_LENGTH
Z_BALL = 0.025

# Hand segment lengths as fractions of hand length (Buchholz, Armstrong and Goldstein 1992):
# metacarpal, proximal, middle, distal phalanx; the thumb has no middle phalanx.
FINGER_FRACTIONS = {
    "Thumb": (0.251, 0.196, 0.158),
    "Index": (0.374, 0.265, 0.143, 0.097),
    "Middle": (0.373, 0.277, 0.170, 0.108),
    "Ring": (0.336, 0.259, 0.165, 0.107),
    "Pinky": (0.295, 0.206, 0.117, 0.093),
}
FINGERS = ("Thumb", "Index", "Middle", "Ring", "Pinky")
# Knuckle line across the palm (y, thumb side negative) and finger radii.
FINGER_Y = {"Index": -0.030, "Middle": -0.010, "Ring": 0.010, "Pinky": 0.028}
FINGER_RADIUS = {"Thumb": (0.0120, 0.0105, 0.0100), "Index": 0.0090, "Middle": 0.0095,
                 "Ring": 0.0088, "Pinky": 0.0078}
CARPUS = 0.015  # wrist centre to the carpometacarpal joints
# Thumb (left hand): carpometacarpal joint and the direction of the thumb ray.
THUMB_BASE = (-0.012, -0.024, -0.028)
THUMB_DIR = (-0.15, -0.45, -0.88)

SIDES = ("Left", "Right")

# Segment mass fractions (Dempster, via Winter) of the body regions of the humanoid.
MASS_SHARE = {
    "Control": 0.0,
    "Torso": 0.497,
    "Head": 0.081,
    "LeftArm": 0.044, "RightArm": 0.044,
    "LeftHand": 0.006, "RightHand": 0.006,
    "LeftLeg": 0.1465, "RightLeg": 0.1465,
    "LeftFoot": 0.0145, "RightFoot": 0.0145,
}


def side_x(side, x):
    """x for the left side as given, mirrored for the right."""
    return x if side == "Left" else -x


# ---------------------------------------------------------------------------------------------
# Skeleton: avatar bones ("X_j" sit at the joint X and carry the segment below it) and the
# human bones and joints they stand for.

def _hand_points(side):
    """Joint places of one hand and its fingertips."""
    wx = side_x(side, X_SHOULDER)
    wrist = (wx, 0.0, Z_WRIST)
    pts = {}
    for finger in FINGERS[1:]:
        f = FINGER_FRACTIONS[finger]
        a = (wx, FINGER_Y[finger], Z_WRIST - CARPUS - f[0] * HAND_LENGTH)
        b = (a[0], a[1], a[2] - f[1] * HAND_LENGTH)
        c = (a[0], a[1], b[2] - f[2] * HAND_LENGTH)
        tip = (a[0], a[1], c[2] - f[3] * HAND_LENGTH)
        pts[finger] = (a, b, c, tip)
    f = FINGER_FRACTIONS["Thumb"]
    d = unit((side_x(side, THUMB_DIR[0]), THUMB_DIR[1], THUMB_DIR[2]))
    a = add(wrist, (side_x(side, THUMB_BASE[0]), THUMB_BASE[1], THUMB_BASE[2]))
    b = add(a, scale(d, f[0] * HAND_LENGTH))
    c = add(b, scale(d, f[1] * HAND_LENGTH))
    tip = add(c, scale(d, f[2] * HAND_LENGTH))
    pts["Thumb"] = (a, b, c, tip)
    return wrist, pts


def skeleton():
    """Avatar bones in parent-first order: list of (name, parent name or None, position)."""
    bones = [("RootBone", None, (0.0, 0.0, 0.0)),
             ("Pelvis_j", "RootBone", (0.0, 0.0, Z_HIP)),
             ("LowerTorso_j", "Pelvis_j", (0.0, 0.0, Z_LOWER_TORSO)),
             ("MiddleTorso_j", "LowerTorso_j", (0.0, 0.0, Z_MIDDLE_TORSO)),
             ("UpperTorso_j", "MiddleTorso_j", (0.0, 0.0, Z_UPPER_TORSO)),
             ("Neck_j", "UpperTorso_j", (0.0, 0.0, Z_NECK)),
             ("Head_j", "Neck_j", (0.0, 0.0, Z_HEAD))]
    for side in SIDES:
        x = side_x(side, X_SHOULDER)
        bones.append((side + "Shoulder_j", "UpperTorso_j", (x, 0.0, Z_SHOULDER)))
        bones.append((side + "Elbow_j", side + "Shoulder_j", (x, 0.0, Z_ELBOW)))
        wrist, pts = _hand_points(side)
        bones.append((side + "Wrist_j", side + "Elbow_j", wrist))
        for finger in FINGERS:
            a, b, c, _tip = pts[finger]
            bones.append((side + finger + "A_j", side + "Wrist_j", a))
            bones.append((side + finger + "B_j", side + finger + "A_j", b))
            bones.append((side + finger + "C_j", side + finger + "B_j", c))
    for side in SIDES:
        x = side_x(side, X_HIP)
        bones.append((side + "UpperLeg_j", "Pelvis_j", (x, 0.0, Z_HIP)))
        bones.append((side + "Knee_j", side + "UpperLeg_j", (x, 0.0, Z_KNEE)))
        bones.append((side + "Ankle_j", side + "Knee_j", (x, 0.0, Z_ANKLE)))
        bones.append((side + "Toe_j", side + "Ankle_j", (x, Y_BALL, Z_BALL)))
    return bones


def joint_positions():
    return {name: pos for name, _parent, pos in skeleton()}


# Human bone carried by each avatar bone: the avatar bone of joint "X_joint" is "X_j" and
# carries the joint's child bone.
JOINT_CHILD_BONE = [
    ("Pelvis_joint", "RootBone", "Pelvis"),
    ("LowerTorso_joint", "Pelvis", "LowerTorso"),
    ("MiddleTorso_joint", "LowerTorso", "MiddleTorso"),
    ("UpperTorso_joint", "MiddleTorso", "UpperTorso"),
    ("Neck_joint", "UpperTorso", "Neck"),
    ("Head_joint", "Neck", "Head"),
]
for _s in SIDES:
    JOINT_CHILD_BONE += [
        (_s + "Shoulder_joint", "UpperTorso", _s + "UpperArm"),
        (_s + "Elbow_joint", _s + "UpperArm", _s + "LowerArm"),
        (_s + "Wrist_joint", _s + "LowerArm", _s + "Hand"),
    ]
    for _f in FINGERS:
        JOINT_CHILD_BONE += [
            (_s + _f + "A_joint", _s + "Hand", _s + _f + "A"),
            (_s + _f + "B_joint", _s + _f + "A", _s + _f + "B"),
            (_s + _f + "C_joint", _s + _f + "B", _s + _f + "C"),
        ]
    JOINT_CHILD_BONE += [
        (_s + "UpperLeg_joint", "Pelvis", _s + "UpperLeg"),
        (_s + "Knee_joint", _s + "UpperLeg", _s + "LowerLeg"),
        (_s + "Ankle_joint", _s + "LowerLeg", _s + "Foot"),
        (_s + "Toe_joint", _s + "Foot", _s + "Toe"),
    ]


def avatar_bone_of_human_bone():
    table = {"RootBone": "RootBone"}
    for joint, _parent, child in JOINT_CHILD_BONE:
        table[child] = joint[:-len("oint")]
    return table


# ---------------------------------------------------------------------------------------------
# Skin shells: one closed shell per avatar bone, all vertices bound to that bone alone.

def _section(a, b, theta, n):
    c, s = math.cos(theta), math.sin(theta)
    e = 2.0 / n
    return (a * math.copysign(abs(c) ** e, c), b * math.copysign(abs(s) ** e, s))


def tube(p0, p1, uhint, stations, cap0, cap1, sides=12, power=2.0, cap_rings=3):
    """A closed shell from p0 to p1 with rounded ends.

    stations: (s, a, b, dv) along the straight part (s from 0 to 1), a the half size along u (the
    part of uhint across the axis), b along v = axis x u, dv a shift of the section centre along
    v. cap0 and cap1 are the lengths of the rounded ends, taken from the segment's length.
    Returns (vertices, faces) with faces wound counter-clockwise seen from outside.
    """
    axis = sub(p1, p0)
    total = length(axis)
    w = unit(axis)
    u = unit(sub(uhint, scale(w, dot(uhint, w))))
    v = cross(w, u)
    body = total - cap0 - cap1

    def station(s):
        for i in range(len(stations) - 1):
            s0, s1 = stations[i][0], stations[i + 1][0]
            if s <= s1 or i == len(stations) - 2:
                t = 0.0 if s1 == s0 else (s - s0) / (s1 - s0)
                t = max(0.0, min(1.0, t))
                return tuple(stations[i][k] + (stations[i + 1][k] - stations[i][k]) * t
                             for k in (1, 2, 3))
        return stations[0][1:]

    rings = []  # (distance from p0, a, b, dv)
    a0, b0, dv0 = station(0.0)
    for k in range(1, cap_rings + 1):
        phi = 0.5 * PI * k / cap_rings
        rings.append((cap0 * (1.0 - math.cos(phi)), a0 * math.sin(phi), b0 * math.sin(phi), dv0))
    for st in stations[1:]:
        d = cap0 + st[0] * body
        if d > rings[-1][0] + 1e-9:
            a, b, dv = station(st[0])
            rings.append((d, a, b, dv))
    a1, b1, dv1 = station(1.0)
    for k in range(cap_rings - 1, 0, -1):
        phi = 0.5 * PI * k / cap_rings
        rings.append((total - cap1 * (1.0 - math.cos(phi)), a1 * math.sin(phi),
                      b1 * math.sin(phi), dv1))

    verts = [add(p0, scale(v, dv0))]
    for d, a, b, dv in rings:
        centre = add(add(p0, scale(w, d)), scale(v, dv))
        for j in range(sides):
            cu, cv = _section(a, b, 2.0 * PI * j / sides, power)
            verts.append(add(centre, add(scale(u, cu), scale(v, cv))))
    verts.append(add(p1, scale(v, dv1)))

    faces = []
    last = len(verts) - 1
    for j in range(sides):
        faces.append((0, 1 + (j + 1) % sides, 1 + j))
    for r in range(len(rings) - 1):
        base0, base1 = 1 + r * sides, 1 + (r + 1) * sides
        for j in range(sides):
            j1 = (j + 1) % sides
            faces.append((base0 + j, base0 + j1, base1 + j1))
            faces.append((base0 + j, base1 + j1, base1 + j))
    baseN = 1 + (len(rings) - 1) * sides
    for j in range(sides):
        faces.append((baseN + j, baseN + (j + 1) % sides, last))
    return verts, faces


def _limb(p_top, p_bottom, stations, cap0, cap1, sides=14, uhint=(1.0, 0.0, 0.0), power=2.0):
    return tube(p_top, p_bottom, uhint, [(s, a, b, 0.0) for s, a, b in stations], cap0, cap1,
                sides=sides, power=power)


def _finger_segment(p, d, radius, symmetric):
    """A finger phalanx from joint p to joint (or tip) d; the last phalanx is made symmetric about
    its middle so that the centre of its best-fit box is the middle of the shell."""
    w = unit(sub(d, p))
    start = sub(p, scale(w, 0.5 * radius))
    end = d if symmetric else add(d, scale(w, 0.5 * radius))
    st = [(0.0, radius, radius, 0.0), (1.0, radius, radius, 0.0)]
    hint = (0.0, 1.0, 0.0) if abs(w[1]) < 0.9 else (1.0, 0.0, 0.0)
    return tube(start, end, hint, st, radius, radius, sides=8, cap_rings=2)


def shells():
    """Skin shells by avatar bone name: {bone: (vertices, faces)} in skeleton order."""
    out = {}
    # A small closed marker for the root, hidden inside the pelvis.
    out["RootBone"] = _limb((0.0, 0.0, Z_HIP + 0.03), (0.0, 0.0, Z_HIP - 0.03),
                            [(0, 0.02, 0.02), (1, 0.02, 0.02)], 0.02, 0.02, sides=8)
    # Trunk: rounded elliptic sections (half width a across, half depth b front to back).
    out["Pelvis_j"] = tube((0.0, 0.005, 0.835), (0.0, 0.005, 1.03), (1.0, 0.0, 0.0),
                           [(0.0, 0.150, 0.105, 0.0), (0.5, 0.160, 0.110, 0.0),
                            (1.0, 0.145, 0.100, 0.0)], 0.045, 0.03, sides=20, power=2.5)
    out["LowerTorso_j"] = tube((0.0, 0.0, 0.975), (0.0, 0.0, 1.145), (1.0, 0.0, 0.0),
                               [(0.0, 0.140, 0.102, 0.0), (0.5, 0.135, 0.100, 0.0),
                                (1.0, 0.138, 0.104, 0.0)], 0.03, 0.03, sides=20, power=2.5)
    out["MiddleTorso_j"] = tube((0.0, 0.0, 1.085), (0.0, 0.0, 1.305), (1.0, 0.0, 0.0),
                                [(0.0, 0.138, 0.104, 0.0), (0.5, 0.140, 0.110, 0.0),
                                 (1.0, 0.142, 0.112, 0.0)], 0.03, 0.03, sides=20, power=2.5)
    out["UpperTorso_j"] = tube((0.0, 0.0, 1.235), (0.0, 0.0, 1.475), (1.0, 0.0, 0.0),
                               [(0.0, 0.142, 0.110, 0.0), (0.45, 0.158, 0.118, 0.0),
                                (0.8, 0.176, 0.106, 0.0), (1.0, 0.172, 0.095, 0.0)],
                               0.03, 0.06, sides=20, power=2.5)
    out["Neck_j"] = _limb((0.0, 0.01, 1.60), (0.0, 0.01, 1.44),
                          [(0, 0.055, 0.058), (1, 0.060, 0.062)], 0.02, 0.02, sides=14)
    # Head: an ellipsoid from the chin to the top of the head.
    half = 0.5 * (H - Z_CHIN)
    out["Head_j"] = tube((0.0, -0.012, H), (0.0, -0.012, Z_CHIN), (1.0, 0.0, 0.0),
                         [(0.0, 0.077, 0.098, 0.0), (1.0, 0.077, 0.098, 0.0)], half, half,
                         sides=20, cap_rings=7)
    for side in SIDES:
        x = side_x(side, X_SHOULDER)
        out[side + "Shoulder_j"] = _limb((x, 0.0, Z_SHOULDER + 0.045), (x, 0.0, Z_ELBOW - 0.02),
                                         [(0, 0.047, 0.050), (0.35, 0.045, 0.046),
                                          (1, 0.040, 0.040)], 0.045, 0.03)
        out[side + "Elbow_j"] = _limb((x, 0.0, Z_ELBOW + 0.025), (x, 0.0, Z_WRIST - 0.012),
                                      [(0, 0.040, 0.040), (0.3, 0.040, 0.043),
                                       (1, 0.020, 0.029)], 0.03, 0.015)
        wrist, pts = _hand_points(side)
        knuckles = min(p[0][2] for f, p in pts.items() if f != "Thumb")
        out[side + "Wrist_j"] = tube((x, -0.002, Z_WRIST + 0.012), (x, -0.002, knuckles - 0.008),
                                     (1.0, 0.0, 0.0),
                                     [(0.0, 0.014, 0.032, 0.0), (0.3, 0.016, 0.042, 0.0),
                                      (1.0, 0.014, 0.043, 0.0)], 0.015, 0.012, sides=16,
                                     power=4.0)
        for finger in FINGERS:
            a, b, c, tip = pts[finger]
            r = FINGER_RADIUS[finger]
            ra, rb, rc = r if isinstance(r, tuple) else (r, r * 0.95, r * 0.9)
            out[side + finger + "A_j"] = _finger_segment(a, b, ra, False)
            out[side + finger + "B_j"] = _finger_segment(b, c, rb, False)
            out[side + finger + "C_j"] = _finger_segment(c, tip, rc, True)
    for side in SIDES:
        x = side_x(side, X_HIP)
        out[side + "UpperLeg_j"] = _limb((x, 0.0, Z_HIP + 0.05), (x, 0.0, Z_KNEE - 0.03),
                                         [(0, 0.080, 0.085), (0.35, 0.075, 0.078),
                                          (1, 0.055, 0.055)], 0.04, 0.04)
        out[side + "Knee_j"] = _limb((x, 0.0, Z_KNEE + 0.03), (x, 0.0, 0.05),
                                     [(0, 0.052, 0.050), (0.3, 0.055, 0.060),
                                      (0.85, 0.035, 0.033), (1, 0.034, 0.032)], 0.03, 0.02)
        # Foot from the heel to the ball, toes from the ball to the tip; flat soles on z = 0.
        out[side + "Ankle_j"] = tube((x, Y_HEEL, 0.035), (x, Y_BALL - 0.012, 0.035),
                                     (1.0, 0.0, 0.0),
                                     [(0.0, 0.030, 0.035, 0.0), (0.2, 0.036, 0.045, 0.010),
                                      (0.5, 0.042, 0.035, 0.0), (1.0, 0.047, 0.022, -0.013)],
                                     0.03, 0.015, sides=16, power=3.0)
        out[side + "Toe_j"] = tube((x, Y_BALL + 0.008, 0.018), (x, Y_TOE_TIP, 0.018),
                                   (1.0, 0.0, 0.0),
                                   [(0.0, 0.046, 0.018, 0.0), (1.0, 0.038, 0.016, -0.002)],
                                   0.01, 0.02, sides=16, power=3.0)
    order = [name for name, _p, _pos in skeleton()]
    return {name: out[name] for name in order}


def vertex_normals(verts, faces):
    acc = [(0.0, 0.0, 0.0)] * len(verts)
    for f in faces:
        n = cross(sub(verts[f[1]], verts[f[0]]), sub(verts[f[2]], verts[f[0]]))
        for i in f:
            acc[i] = add(acc[i], n)
    return [unit(n) for n in acc]


def rounded(p, decimals=5):
    return tuple(round(c, decimals) for c in p)


# ---------------------------------------------------------------------------------------------
# Collision boxes as the avatar module derives them: the axis-aligned box of each bone's
# vertices, then the trunk, head, leg and arm corrections; the body of each human bone sits at
# the centre of its box.

class Box:
    def __init__(self, centre, size):
        self.c = list(centre)
        self.s = list(size)

    @staticmethod
    def of(points):
        lo = [min(p[i] for p in points) for i in range(3)]
        hi = [max(p[i] for p in points) for i in range(3)]
        return Box([(lo[i] + hi[i]) / 2.0 for i in range(3)], [hi[i] - lo[i] for i in range(3)])

    def top(self):
        return self.c[2] + self.s[2] / 2.0

    def bottom(self):
        return self.c[2] - self.s[2] / 2.0


def corrected_boxes():
    """Collision box by avatar bone name (not for the root)."""
    j = joint_positions()
    raw = {}
    for name, (verts, _faces) in shells().items():
        if name != "RootBone":
            raw[name] = Box.of([rounded(v) for v in verts])
    b = raw
    # Trunk.
    U, M, L, P = b["UpperTorso_j"], b["MiddleTorso_j"], b["LowerTorso_j"], b["Pelvis_j"]
    U.s[0] = 0.33 * L.s[0] + 0.67 * M.s[0]
    P.s[0] = 0.67 * L.s[0] + 0.33 * M.s[0]
    U.s[1] = 0.67 * M.s[1] + 0.33 * L.s[1]
    P.s[1] = 0.67 * L.s[1] + 0.33 * M.s[1]
    for box in (U, P):
        if box.s[0] <= box.s[1]:
            box.s[1] = box.s[0] - 0.001
    top, bottom = U.top(), P.bottom()
    f = (top - bottom) * 0.25
    for box in (U, M, L, P):
        box.s[2] = f
    g = 0.6 * f
    top2, bottom2 = top - g, bottom + g
    h = top2 - bottom2
    U.c[2], M.c[2], L.c[2], P.c[2] = top2, top2 - h / 3.0, top2 - 2.0 * h / 3.0, bottom2
    for box in (U, M, L, P):
        box.c[0] = 0.0
    # Head.
    Hd, N = b["Head_j"], b["Neck_j"]
    top = Hd.top()
    low = N.bottom() if N.bottom() < Hd.bottom() else Hd.bottom()
    lam = top - low
    Hd.s = [0.8 * lam] * 3
    Hd.c[2] = top - 0.4 * lam
    N.s = [0.4 * lam] * 3
    N.c[2] = low + 0.2 * lam
    for side in SIDES:
        # Legs.
        UL, LL, F, T = (b[side + "UpperLeg_j"], b[side + "Knee_j"], b[side + "Ankle_j"],
                        b[side + "Toe_j"])
        hip, knee, ankle = j[side + "UpperLeg_j"], j[side + "Knee_j"], j[side + "Ankle_j"]
        for box, upper, lower in ((UL, hip, knee), (LL, knee, ankle)):
            box.s[2] = upper[2] - lower[2]
            box.s[0] *= 0.75
            box.s[1] *= 0.75
            box.c = [upper[0], upper[1], upper[2] - box.s[2] / 2.0]
        sole = F.bottom()
        F.s[2] = (ankle[2] - sole) * 0.8
        F.c[2] = sole + F.s[2] / 2.0
        T.s[2] *= 0.8
        T.c[2] = sole + T.s[2] / 2.0
        front = T.c[1] - T.s[1] / 2.0
        heel = F.c[1] + F.s[1] / 2.0
        G = abs(front - heel)
        T.s[0] *= 0.8
        T.s[1] = 0.33 * G
        T.c[1] = front + T.s[1] / 2.0
        F.s[0] *= 0.8
        F.s[1] = 0.67 * G
        F.c[1] = heel - F.s[1] / 2.0
        # Arms.
        UA, LA, Hn = b[side + "Shoulder_j"], b[side + "Elbow_j"], b[side + "Wrist_j"]
        sh, el, wr = j[side + "Shoulder_j"], j[side + "Elbow_j"], j[side + "Wrist_j"]
        for box, upper, lower, k in ((UA, sh, el, 0.75), (LA, el, wr, 0.65)):
            box.s[2] = upper[2] - lower[2]
            box.s[0] *= k
            box.s[1] *= k
            box.c = [upper[0], upper[1], upper[2] - box.s[2] / 2.0]
        knuckle = max(j[side + f + "A_j"][2] for f in FINGERS[1:])
        Hn.s[2] = wr[2] - knuckle
        Hn.s[1] *= 0.8
        Hn.c[2] = wr[2] - Hn.s[2] / 2.0
        Hn.c[0] = wr[0]
        # Finger segments: A and B between their joints, C is the shell's own box (its centre is
        # the shell's centre), the thumb tip is derived from the thumb's B and C joints.
        for finger in FINGERS:
            pa, pb, pc = (j[side + finger + k + "_j"] for k in "ABC")
            b[side + finger + "A_j"] = Box(scale(add(pa, pb), 0.5), (length(sub(pa, pb)), 0.015,
                                                                       0.015))
            b[side + finger + "B_j"] = Box(scale(add(pb, pc), 0.5), (length(sub(pb, pc)), 0.015,
                                                                       0.015))
            if finger == "Thumb":
                centre = add(pc, scale(sub(pc, pb), 0.25))
                b[side + finger + "C_j"] = Box(centre, (0.5 * length(sub(pb, pc)), 0.015, 0.015))
    return b


def body_centres():
    """Rest position of each human bone's rigid body, by human bone name."""
    boxes = corrected_boxes()
    centres = {"RootBone": (0.0, 0.0, 0.0)}
    for joint, _parent, child in JOINT_CHILD_BONE:
        centres[child] = tuple(boxes[joint[:-len("oint")]].c)
    return centres


# ---------------------------------------------------------------------------------------------
# Body points of interest: (name, human bone, world position at rest, look-at, up vector).
# Directions are 0.1 m long so that an effector "poi->lookAt" lies 10 cm along them.

def points_of_interest():
    j = joint_positions()
    fwd, up = (0.0, -0.1, 0.0), (0.0, 0.0, 0.1)
    pois = []
    eye_z = Z_EYE
    pois.append(("LeftEye", "Head", (0.032, -0.095, eye_z), fwd, up))
    pois.append(("LeftEar", "Head", (0.078, 0.0, 0.5 * (eye_z + Z_CHIN) + 0.01), (0.1, 0.0, 0.0),
                 None))
    pois.append(("RightEye", "Head", (-0.032, -0.095, eye_z), fwd, up))
    pois.append(("RightEar", "Head", (-0.078, 0.0, 0.5 * (eye_z + Z_CHIN) + 0.01),
                 (-0.1, 0.0, 0.0), None))
    pois.append(("Mouth", "Head", (0.0, -0.100, Z_CHIN + 0.035), fwd, None))
    for side in SIDES:
        wrist, pts = _hand_points(side)
        knuckle = max(p[0][2] for f, p in pts.items() if f != "Thumb")
        palm = (wrist[0] - side_x(side, 0.016), -0.002, 0.5 * (wrist[2] + knuckle) - 0.01)
        pois.append((side + "Palm", side + "Hand", palm, (side_x(side, -0.1), 0.0, 0.0),
                     (0.0, -0.1, 0.0)))
        for finger in ("Index", "Middle", "Ring", "Pinky", "Thumb"):
            pois.append((side + finger + "Fingertip", side + finger + "C", pts[finger][3], None,
                         None))
    for side in SIDES:
        x = side_x(side, X_HIP)
        heel = (x, Y_HEEL - 0.025, 0.0)
        toes = (x, Y_TOE_TIP + 0.02, 0.0)
        pois.append((side + "Heel", side + "Foot", heel, None, None))
        pois.append((side + "FootCenter", side + "Foot", scale(add(heel, toes), 0.5), fwd, up))
        pois.append((side + "Toes", side + "Toe", toes, None, None))
    pois.append(("LeftButtock", "Pelvis", (0.065, 0.06, 0.845), (0.0, 0.0, -0.1), None))
    pois.append(("RightButtock", "Pelvis", (-0.065, 0.06, 0.845), (0.0, 0.0, -0.1), None))
    pois.append(("BodyCenter", "RootBone", (0.0, 0.0, 0.555 * H), fwd, up))
    return pois
