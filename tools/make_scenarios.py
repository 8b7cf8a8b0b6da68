#!/usr/bin/env python3
"""Writes the sample task models and 3-D scenarios for the sample kitchen into Data/Scenarios/.

Each scenario names its task model beside it (a relative reference) and attaches rules to its
tasks: reaching a point-of-interest set with the right palm, opening the drawer and the door
through their configurations, walking to the table, looking at the cabinet, one reach that
times out and fails, and the wall-shelf samples where users differ for reasons of their own: a
reach to the top shelf that the older adult's shoulder cannot make, a label that the low-vision
user cannot read, and the two after a walk to the shelf. The handles lie out of reach of the
room's middle, so the reaching tasks (but the one that fails) first stand the user in front of
them with a pose that only places the body. The scenarios are written in the layout of the task engine's own writer.
Deterministic: the same command writes the same bytes.
"""
import os
import sys

TAB = "\t"
REACH_CHAIN = "LowerTorso_RightWrist_1ef"
LOOK_CHAIN = "IK_HEAD_LOOK_AT"
# Where the user stands to reach each moveable's handle: pose name, x, y, heading in degrees.
STAND_AT = {"drawer": ("inFrontOfDrawer", -1.95, 1.15, -90),
            "door": ("inFrontOfDoor", 0.5, -2.05, 0),
            "cabinet": ("facingCabinet", -1.7, 1.5, -90),
            "shelf": ("underShelf", -2.48, 0.2, -90)}
# The wall shelf is reached with the arm alone, from the shoulder: its top lies where an arm
# raised nearly straight up gets to, so a shoulder that cannot flex that far (the older adult's,
# 153 degrees against 180) stops some centimetres short.
SHELF_CHAIN = "RightShoulder_RightWrist_1ef"
# The jar is taken with the palm facing it: the arm's chain with the palm's look-at as a second
# effector.
TAKE_CHAIN = "RightShoulder_RightWrist_2ef"
# Where the walks of the shelf scenarios end: in front of the shelf, in the room's free floor.
SHELF_WALK_TARGET = "-2.1,0.2,0"


def write(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def task_model(root, leaves, chain=True):
    """A root task holding leaf tasks (id, name); with chain, each leaf enables the next."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<taskModel>",
             '\t<task id="%s" name="%s" type="abstraction">' % root]
    lines += ['\t\t<task id="%s" name="%s" type="interaction" />' % leaf for leaf in leaves]
    lines.append("\t</task>")
    if chain:
        for (source, _), (target, _) in zip(leaves, leaves[1:]):
            lines += ["\t<enabling>", '\t\t<source sourceId="%s" />' % source,
                      '\t\t<target targetId="%s" />' % target, "\t</enabling>"]
    lines.append("</taskModel>")
    return lines


def entry(kind, type_text, **attributes):
    """A condition or result element; attributes in the order data1..data4, param1, param2."""
    order = ["data1", "data2", "data3", "data4", "param1", "param2"]
    text = '<%s type="%s"' % (kind, type_text)
    for key in order:
        if key in attributes:
            text += ' %s="%s"' % (key, attributes[key])
    return text + " />"


def condition(type_text, **attributes):
    return entry("condition", type_text, **attributes)


def result(type_text, **attributes):
    return entry("result", type_text, **attributes)


def rule(name, task, conditions, results):
    lines = ['\t<taskRule name="%s" parentTask="%s">' % (name, task)]
    lines += ["\t\t" + c for c in conditions]
    lines += ["\t\t" + r for r in results]
    lines.append("\t</taskRule>")
    return lines


def scenario(task_model_file, tasks, rules, poses=()):
    """The scenario in the writer's layout: rules grouped under their task, then the poses."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<scenario taskModelUsi="%s">' % task_model_file, ""]
    for task_id, task_name in tasks:
        lines.append("\t<!--TASK: %s, %s -->" % (task_id, task_name))
        for task, rule_lines in rules:
            if task == task_id:
                lines += rule_lines
        lines.append("")
    lines.append("\t<!-- POSES: -->")
    for pose in poses:
        lines += pose
    lines += ["", "</scenario>"]
    return lines


def succeed(task):
    return result("SetTaskState", param1="Succeeded")


def fail(task):
    return result("SetTaskState", param1="Failed")


def stand_pose(name, x, y, heading, straighten=()):
    """A pose that places the body: standing at (x, y) on the floor, turned by heading degrees
    about the vertical from facing -y; the joints keep their angles but the straightened ones
    (joint name, number of angles), which it sets to 0."""
    return (['\t<pose name="%s">' % name,
             '\t\t<baseTransform posAbs="%s, %s, 0" rotAbs="%s, 0, 0, 1" />' % (x, y, heading)] +
            ['\t\t<joint name="%s" %s />' % (joint, " ".join(
                'angle%d="0"' % (k + 1) for k in range(dofs))) for joint, dofs in straighten] +
            ["\t</pose>"])


# The trunk and the legs, which a stand pose straightens after a walk: a body placed in the
# middle of a stride has a foot below the floor, and through the joints' motors (the dynamic
# level) the floor then throws it.
# Each joint with its number of angles in the bundled humanoid.
TRUNK_AND_LEGS = [(joint + "_joint", 3) for joint in ("Pelvis", "LowerTorso", "MiddleTorso",
                                                      "UpperTorso")] + [
    (side + part + "_joint", dofs) for side in ("Left", "Right")
    for part, dofs in (("UpperLeg", 3), ("Knee", 2), ("Ankle", 2), ("Toe", 1))]
# A task after a walk first drops the motions left queued: through the joints' motors a walk ends
# a little off its last frame and, never retried, stays queued as failed, which holds every later
# motion back.
DROP_MOTIONS = [result("DiscardAnyPendingMotionActions")]


# How near the palm must come to the set for a reach to succeed (m).
REACH_NEAR = "0.05"


def reach_rules(task, poi_set, prefix, timeout, stand=None, setup=(), chain=REACH_CHAIN,
                why=None, first=()):
    """Reach the set with the right palm; success when near and still, failure after timeout
    (with why as its message). First results open the task. With a stand pose, the user then
    steps in front of the set: the sample kitchen's handles are out of reach from the middle of
    the room. Setup results come next, before the reach."""
    start = list(first)
    start += [result("ApplyPoseInstantly", data1=stand)] if stand else []
    start += list(setup)
    start += [result("DisplayMessage", data1="Reaching for %s" % poi_set),
              result("MoveEndEffectorsToPoiSet", data1=chain, data2=poi_set, param1="1.5")]
    failure = [result("DisplayMessage", data1=why)] if why else []
    failure += [result("ReportFailure_CannotReach", data1="RightHand", data2=poi_set), fail(task)]
    return [
        (task, rule(prefix + "Start", task, [condition("TaskJustStarted")], start)),
        (task, rule(prefix + "Reached", task,
                    [condition("DistanceAverage_EndEffectorsFromPoiSet_LessThan", data1=chain,
                               data2=poi_set, param1=REACH_NEAR),
                     condition("HumanoidIsFree")],
                    [succeed(task)])),
        (task, rule(prefix + "TimedOut", task,
                    [condition("TimeSinceTaskStarted_GreaterThan", param1=timeout)], failure)),
    ]


# How near the palm must come to a grasp point before the hand closes (m).
GRASP_NEAR = "0.03"


def take_rules(task, moveable, poi_set, prefix, timeout, stand, chain, why, first=()):
    """Take the moveable with the right hand: reach its grasp set with the palm (rising on the
    toes where the arm alone leaves the palm farther than the grasp distance), close the hand on
    it once the palm is that near and still; success when the hand holds it. A hand that cannot
    hold it fails the task at once (the grasp's own feedback); a palm that never gets near fails
    after timeout, with why as its message."""
    start = list(first) + [result("ApplyPoseInstantly", data1=stand),
                           result("DisplayMessage", data1="Reaching for %s" % poi_set),
                           result("MoveEndEffectorsToPoiSet", data1=chain, data2=poi_set,
                                  param1="1.5", param2=GRASP_NEAR)]
    return [
        (task, rule(prefix + "Start", task, [condition("TaskJustStarted")], start)),
        (task, rule(prefix + "Grasp", task,
                    [condition("TimesRuleHasBeenCalled", data1=prefix + "Grasp", param1="0"),
                     condition("DistanceAverage_EndEffectorsFromPoiSet_LessThan", data1=chain,
                               data2=poi_set, param1=GRASP_NEAR),
                     condition("HumanoidIsFree")],
                    [result("GraspMoveable", data1="RightHand", data2=moveable)])),
        (task, rule(prefix + "Taken", task,
                    [condition("HumanoidHoldsMoveable", data1=moveable),
                     condition("HumanoidIsFree")],
                    [succeed(task)])),
        (task, rule(prefix + "TimedOut", task,
                    [condition("TimeSinceTaskStarted_GreaterThan", param1=timeout)],
                    [result("DisplayMessage", data1=why),
                     result("ReportFailure_CannotReach", data1="RightHand", data2=poi_set),
                     fail(task)])),
    ]


def reach_poi_set(folder):
    leaves = [("reachDrawer", "Reach the drawer handle")]
    write(os.path.join(folder, "ReachPoiSet.usi"), task_model(("kitchen", "Kitchen"), leaves))
    rules = reach_rules("reachDrawer", "drawerReach", "Reach", "10", STAND_AT["drawer"][0])
    write(os.path.join(folder, "ReachPoiSet.xml"),
          scenario("ReachPoiSet.usi", [("kitchen", "Kitchen")] + leaves, rules,
                   [stand_pose(*STAND_AT["drawer"])]))


def open_through_configuration(folder, name, task, poi_set, moveable, chain, dof_index, open_value,
                               task_name, setup=()):
    """Reach the handle, hold it, follow the object into its open configuration, let go. Setup
    results put the scene in order when the reach starts."""
    leaves = [("reach" + name, "Reach the %s handle" % name.lower()), (task, task_name)]
    write(os.path.join(folder, "Open%s.usi" % name), task_model(("kitchen", "Kitchen"), leaves))
    reach_task = leaves[0][0]
    rules = reach_rules(reach_task, poi_set, "Reach" + name, "10", STAND_AT[moveable][0], setup)
    rules += [
        (task, rule("Grab" + name, task, [condition("TaskJustStarted")],
                    [result("AttachBoneToMoveable", data1="RightHand", data2=moveable,
                            param1="0.02"),
                     result("FollowPoiSetPath", data1=REACH_CHAIN, data2=poi_set, data3=chain,
                            data4="open", param1="3")])),
        (task, rule(name + "IsOpen", task,
                    [condition("DofValue_GreaterThan", data1=chain, data2=dof_index,
                               param1=open_value),
                     condition("HumanoidIsFree")],
                    [result("DeAttachAllMoveables"), succeed(task)])),
        (task, rule(name + "Stuck", task,
                    [condition("TimeSinceTaskStarted_GreaterThan", param1="15")],
                    [result("ReportFailure_CannotPull", data1="RightHand", data2=poi_set,
                            data3=chain, data4="open"),
                     result("DeAttachAllMoveables"), fail(task)])),
    ]
    write(os.path.join(folder, "Open%s.xml" % name),
          scenario("Open%s.usi" % name, [("kitchen", "Kitchen")] + leaves, rules,
                   [stand_pose(*STAND_AT[moveable])]))


def walk_rules(task, target, prefix="", timeout="30", why=None):
    """Walk to the target point; success once the gait has ended there, failure after timeout
    (with why as its message)."""
    failure = [result("DisplayMessage", data1=why)] if why else []
    return [
        (task, rule(prefix + "SetOff", task, [condition("TaskJustStarted")],
                    [result("SetGaitTarget", param1=target), result("WalkToTarget")])),
        (task, rule(prefix + "Arrived", task,
                    [condition("TimesTaskHasBeenCalled_GreaterThan", param1="1"),
                     condition("HumanoidIsFree")],
                    [succeed(task)])),
        (task, rule(prefix + "Lost", task,
                    [condition("TimeSinceTaskStarted_GreaterThan", param1=timeout)],
                    failure + [fail(task)])),
    ]


def walk_to_table(folder):
    leaves = [("walkToTable", "Walk to the table")]
    write(os.path.join(folder, "WalkToTable.usi"), task_model(("kitchen", "Kitchen"), leaves))
    rules = walk_rules("walkToTable", "1,0.3,0")
    write(os.path.join(folder, "WalkToTable.xml"),
          scenario("WalkToTable.usi", [("kitchen", "Kitchen")] + leaves, rules))


HEAD_LEVEL = ['\t<pose name="headLevel">', '\t\t<joint name="Neck_joint" Flexion="0" />',
              '\t\t<joint name="Head_joint" Flexion="0" />', "\t</pose>"]


def look_rules(task, poi_set, stand, why, prefix="", blind="CannotSee", whole_pose=True,
               first=()):
    """Stand, level the head, turn it towards the set; success once turned, failure with why
    for a user whose eyes cannot see it (the rule named blind). First results open the task.
    With whole_pose the head turns only once the whole body is near the level pose (a body still
    in a stride after a walk never is); without, once the levelling has ended."""
    turn = prefix + "TurnHead"
    level = [condition("DistanceAll_CurrentAnglesToSpecificPose_LessThan", data1="headLevel",
                       param1="2")] if whole_pose else []
    return [
        (task, rule(prefix + "FaceForward", task, [condition("TaskJustStarted")],
                    list(first) + [result("ApplyPoseInstantly", data1=stand),
                                   result("ApplyPose", data1="headLevel", param1="0.5")])),
        (task, rule(turn, task,
                    level + [condition("TimesRuleHasBeenCalled", data1=turn, param1="0"),
                             condition("HumanoidIsFree")],
                    [result("MoveEndEffectorsToPoiSet", data1=LOOK_CHAIN, data2=poi_set,
                            param1="1")])),
        # The chain's gaze point lies 0.6 m ahead of the eyes, so it cannot come near a point
        # farther away: the set is seen once the head has turned towards it.
        (task, rule(prefix + "Seen", task,
                    [condition("RuleStateIs", data1=turn, param1="Running"),
                     condition("HumanoidIsFree")],
                    [succeed(task)])),
        (task, rule(blind, task, [condition("HumanoidNotAbleToSee")],
                    [result("DisplayMessage", data1=why), fail(task)])),
    ]


def look_at_object(folder):
    leaves = [("lookAtCabinet", "Look at the cabinet")]
    write(os.path.join(folder, "LookAtObject.usi"), task_model(("kitchen", "Kitchen"), leaves))
    stand = STAND_AT["cabinet"]
    rules = look_rules("lookAtCabinet", "cabinetTop", stand[0], "The user cannot see the cabinet")
    write(os.path.join(folder, "LookAtObject.xml"),
          scenario("LookAtObject.usi", [("kitchen", "Kitchen")] + leaves, rules,
                   [HEAD_LEVEL, stand_pose(*stand)]))


SHELF_TOO_HIGH = "The top shelf is beyond the reach of the user's raised arm"
LABEL_UNREADABLE = "The user cannot read the label on the shelf"


def reach_high_shelf(folder):
    """Take a jar from the wall shelf, standing under it: the older adult's shoulder falls short."""
    leaves = [("reachShelf", "Take the jar from the top shelf")]
    write(os.path.join(folder, "ReachHighShelf.usi"), task_model(("kitchen", "Kitchen"), leaves))
    rules = take_rules("reachShelf", "jar", "jarGrasp", "Shelf", "10", STAND_AT["shelf"][0],
                       TAKE_CHAIN, SHELF_TOO_HIGH)
    write(os.path.join(folder, "ReachHighShelf.xml"),
          scenario("ReachHighShelf.usi", [("kitchen", "Kitchen")] + leaves, rules,
                   [stand_pose(*STAND_AT["shelf"])]))


def read_shelf_label(folder):
    """Read the label on the shelf's edge: the low-vision user cannot."""
    leaves = [("readLabel", "Read the label on the shelf")]
    write(os.path.join(folder, "ReadShelfLabel.usi"), task_model(("kitchen", "Kitchen"), leaves))
    stand = STAND_AT["shelf"]
    rules = look_rules("readLabel", "shelfLabel", stand[0], LABEL_UNREADABLE, "Label",
                       "CannotRead", False)
    write(os.path.join(folder, "ReadShelfLabel.xml"),
          scenario("ReadShelfLabel.usi", [("kitchen", "Kitchen")] + leaves, rules,
                   [HEAD_LEVEL, stand_pose(*stand)]))


def fetch_from_shelf(folder):
    """Walk to the wall shelf, read its label, take the jar: every user walks (the older adult
    more slowly), the low-vision user cannot read the label, the older adult reads it and cannot
    reach the top shelf. After the walk the user stands up straight under the shelf."""
    leaves = [("walkToShelf", "Walk to the wall shelf"),
              ("readLabel", "Read the label on the shelf"),
              ("reachShelf", "Take the jar from the top shelf")]
    write(os.path.join(folder, "FetchFromShelf.usi"), task_model(("kitchen", "Kitchen"), leaves))
    stand = ("standUpUnderShelf",) + STAND_AT["shelf"][1:]
    rules = walk_rules("walkToShelf", SHELF_WALK_TARGET, "Walk", "30",
                       "The user did not get to the shelf within 30 s")
    rules += look_rules("readLabel", "shelfLabel", stand[0], LABEL_UNREADABLE, "Label",
                        "CannotRead", False, DROP_MOTIONS)
    rules += take_rules("reachShelf", "jar", "jarGrasp", "Shelf", "10", stand[0], TAKE_CHAIN,
                        SHELF_TOO_HIGH, DROP_MOTIONS)
    write(os.path.join(folder, "FetchFromShelf.xml"),
          scenario("FetchFromShelf.usi", [("kitchen", "Kitchen")] + leaves, rules,
                   [HEAD_LEVEL, stand_pose(*stand, straighten=TRUNK_AND_LEGS)]))


def reach_times_out(folder):
    """The door handle from the middle of the room: the palm cannot get near enough in time."""
    leaves = [("reachDoorFromAfar", "Reach the door handle without walking")]
    write(os.path.join(folder, "ReachTimesOut.usi"), task_model(("kitchen", "Kitchen"), leaves))
    rules = reach_rules("reachDoorFromAfar", "doorReach", "FarReach", "3")
    write(os.path.join(folder, "ReachTimesOut.xml"),
          scenario("ReachTimesOut.usi", [("kitchen", "Kitchen")] + leaves, rules))


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "Data")
    folder = os.path.join(data, "Scenarios")
    os.makedirs(folder, exist_ok=True)
    reach_poi_set(folder)
    # The kitchen locks its drawer while the door stands less than 60 degrees open: the drawer
    # sample starts with the door open.
    open_through_configuration(folder, "Drawer", "openDrawer", "drawerReach", "drawer",
                               "drawerSlide", "0", "0.35", "Pull the drawer open",
                               [result("ApplySceneObjectConfiguration", data1="doorHinge",
                                       data2="open")])
    open_through_configuration(folder, "Door", "openDoor", "doorReach", "door", "doorHinge", "0",
                               "60", "Pull the door open")
    walk_to_table(folder)
    look_at_object(folder)
    reach_times_out(folder)
    reach_high_shelf(folder)
    read_shelf_label(folder)
    fetch_from_shelf(folder)


if __name__ == "__main__":
    main()
