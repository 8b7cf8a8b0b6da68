// Checks Data/Humanoid.xml against what the humanoid readers and the modules built from it
// require: the bone, joint and point name tables, the joint-axis and limit rules of 3-DoF
// joints, the movement names the user-model reader and the analytic limb chains address, the
// inverse-kinematics chains the look-at, gait and grasp modules look up by name, and a gait
// cycle whose samples fit the joints they drive.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "DataFiles.h"

using namespace datatest;

namespace {

// Bones and joints the avatar has no bone for (the in-between trunk segments).
const std::set<std::string> kNoAvatarBone = {"LowerMiddleTorso", "MiddleUpperTorso"};
const std::set<std::string> kNoAvatarJoint = {"LowerMiddleTorso_joint", "MiddleUpperTorso_joint"};

// Loads the file anew for each test, so a test may change its copy. That matters because
// operator[] on these maps adds an empty entry for a name that is not there.
class HumanoidFile : public ::testing::Test {
 protected:
  void SetUp() override {
    h = LoadHumanoid();
    // A fatal failure in SetUp keeps the test body from running, so the tests use h.root without
    // checking it again.
    ASSERT_NE(h.root, nullptr) << h.doc->ErrorDesc();
    ASSERT_EQ(std::string(h.root->Value()), "humanoid");
  }
  Humanoid h;
};

// The user-model reader's motor table: every (joint, movement name) it addresses.
std::vector<std::pair<std::string, std::string>> MotorTable() {
  // The rows add up to 142: 2 x 6 for head and neck, 3 x 6 for the torso joints, and 56 for each
  // side (26 for the arm and leg joints, 24 for the four fingers, 6 for the thumb).
  std::vector<std::pair<std::string, std::string>> rows;
  for (const char* j : {"Head_joint", "Neck_joint"})
    for (const char* n : {"Flexion", "Extension", "LeftLateralBending", "RightLateralBending",
                          "LeftRotation", "RightRotation"})
      rows.emplace_back(j, n);
  for (const char* j : {"UpperTorso_joint", "MiddleTorso_joint", "LowerTorso_joint"})
    for (const char* n : {"BackwardsBending", "ForwardBending", "RightLateralBending",
                          "LeftLateralBending", "RightLateralRotation", "LeftLateralRotation"})
      rows.emplace_back(j, n);
  // The side is a std::string, not a const char*, so that the joint names can be built with +.
  for (std::string s : {"Left", "Right"}) {
    for (const char* n :
         {"Flexion", "Extension", "Abduction", "Adduction", "InternalRotation", "ExternalRotation"})
      rows.emplace_back(s + "Shoulder_joint", n);
    for (const char* n : {"Flexion", "HyperExtension", "Pronation", "Supination"})
      rows.emplace_back(s + "Elbow_joint", n);
    for (const char* n : {"RadialDeviation", "UlnarDeviation", "Extension", "Flexion"})
      rows.emplace_back(s + "Wrist_joint", n);
    for (const char* n :
         {"Flexion", "Extension", "Abduction", "Adduction", "InternalRotation", "ExternalRotation"})
      rows.emplace_back(s + "UpperLeg_joint", n);
    for (const char* n : {"Flexion", "HyperExtension"}) rows.emplace_back(s + "Knee_joint", n);
    for (const char* n : {"PlantarFlexion", "Extension", "Inversion", "Eversion"})
      rows.emplace_back(s + "Ankle_joint", n);
    for (std::string f : {"Index", "Middle", "Ring", "Pinky"})
      for (std::string k : {"A", "B", "C"})
        for (const char* n : {"Flexion", "HyperExtension"})
          rows.emplace_back(s + f + k + "_joint", n);
    // The thumb is listed joint by joint because its three joints differ in their movements,
    // unlike those of the other fingers.
    for (const char* n : {"Flexion", "Adduction", "Abduction"})
      rows.emplace_back(s + "ThumbA_joint", n);
    rows.emplace_back(s + "ThumbB_joint", "Flexion");
    rows.emplace_back(s + "ThumbC_joint", "Flexion");
    rows.emplace_back(s + "ThumbC_joint", "HyperExtension");
  }
  return rows;
}

}  // namespace

TEST_F(HumanoidFile, BonesAreTheAvatarBackedBonesOfTheTableEachOnce) {
  std::set<std::string> expected;
  for (const std::string& b : BoneNames())
    if (!kNoAvatarBone.count(b)) expected.insert(b);
  // Names are kept in a vector as well as compared as a set: the set would hide a bone listed
  // twice, and the count alone would accept one bone twice in place of a missing one.
  std::vector<std::string> seen;
  std::set<std::string> regions;
  double shares = 0;
  const std::set<std::string> shapes = {"null",    "box",     "sphere",
                                        "capsule", "flatbox", "flatbox_foot"};
  for (TiXmlElement* group : Children(Child(Child(h.root, "skeleton"), "bones"), "boneGroup")) {
    // insert reports false for a region already seen, so a second bone group for the same region
    // fails.
    EXPECT_TRUE(regions.insert(Attr(group, "region")).second) << Attr(group, "region");
    double share = -1;
    ASSERT_TRUE(Number(Attr(group, "massPercentage"), share)) << Attr(group, "region");
    shares += share;
    for (TiXmlElement* bone : Children(group, "bone")) {
      seen.push_back(Attr(bone, "name"));
      EXPECT_TRUE(shapes.count(Attr(bone, "geometry"))) << Attr(bone, "name");
    }
  }
  EXPECT_EQ(seen.size(), expected.size());
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), expected);
  // In spite of the attribute's name the shares are fractions: they add up to 1, not to 100.
  EXPECT_NEAR(shares, 1.0, 1e-9);
  // If the root bone were missing, operator[] would give an empty text and this check would fail
  // too.
  EXPECT_EQ(h.boneGeometry["RootBone"], "null");
  const std::set<std::string> known = {"Head",     "Torso",     "LeftArm",  "RightArm",
                                       "LeftHand", "RightHand", "LeftLeg",  "RightLeg",
                                       "Control",  "LeftFoot",  "RightFoot"};
  // This goes one way: a region outside the list fails, but a listed region may be absent from the
  // file.
  for (const std::string& r : regions) EXPECT_TRUE(known.count(r)) << r;
}

TEST_F(HumanoidFile, JointsFormTheTreeOfTheJointTable) {
  const auto& names = JointNames();
  size_t count = 0;
  for (TiXmlElement* j : Children(Child(Child(h.root, "skeleton"), "joints"), "joint")) {
    ++count;
    std::string name = Attr(j, "name");
    // The position in the name table is the joint's id, which the check of the child bone below
    // relies on. The assertion on the iterator has to come before that use.
    auto at = std::find(names.begin(), names.end(), name);
    ASSERT_NE(at, names.end()) << name;
    EXPECT_FALSE(kNoAvatarJoint.count(name)) << name;
    // A joint's child bone is the bone whose id follows the joint's id.
    size_t id = static_cast<size_t>(at - names.begin());
    // Bone 0 is the root and has no joint of its own, so the ids are shifted by one: joint 0
    // carries bone 1, and the last joint carries the last bone.
    EXPECT_EQ(Attr(j, "bone2"), BoneNames()[id + 1]) << name;
    EXPECT_TRUE(h.boneGeometry.count(Attr(j, "bone1"))) << name;
  }
  EXPECT_EQ(count, names.size() - kNoAvatarJoint.size());
  // The map keeps one entry per name while count includes each element, so a repeated joint makes
  // the map smaller.
  EXPECT_EQ(h.joints.size(), count) << "a joint is defined twice";
  // Every bone but the root hangs from exactly one joint, and every chain of parents ends at
  // the root.
  for (const auto& b : h.boneGeometry) {
    std::string bone = b.first;
    int steps = 0;
    // The limit of 60 steps is above the number of bones. A loop among the parents therefore ends
    // the walk at a bone other than the root, and the check after the walk fails instead of the
    // test hanging.
    while (bone != "RootBone" && steps++ < 60) {
      const Joint* j = h.JointOf(bone);
      ASSERT_NE(j, nullptr) << bone << " hangs from no joint";
      bone = j->bone1;
    }
    EXPECT_EQ(bone, "RootBone") << b.first;
  }
}

TEST_F(HumanoidFile, DegreesOfFreedomKeepTheReaderRules) {
  for (const auto& item : h.joints) {
    const Joint& j = item.second;
    ASSERT_GE(j.dofs.size(), 1u) << j.name;
    ASSERT_LE(j.dofs.size(), 3u) << j.name;
    // Names are compared in lower case across both directions of all the joint's DoFs. DofByName
    // returns the first match, so a repeated name would make the later DoF unreachable by that
    // name.
    std::set<std::string> names;
    for (size_t i = 0; i < j.dofs.size(); ++i) {
      const Dof& d = j.dofs[i];
      SCOPED_TRACE(j.name + " dof " + std::to_string(i));
      // Numbers leaves fewer than three values when a part cannot be read, so the size is asserted
      // before the components are used.
      ASSERT_EQ(d.axis.size(), 3u);
      // The tolerance asks for axes written with full precision: (0.6, 0.8, 0) passes, while
      // (0.707, 0.707, 0) has length 0.99985 and fails.
      EXPECT_NEAR(std::sqrt(d.axis[0] * d.axis[0] + d.axis[1] * d.axis[1] + d.axis[2] * d.axis[2]),
                  1.0, 1e-9);
      // The limits must leave some room to move; equal limits fail. The comfort angle may lie on a
      // limit.
      EXPECT_LT(d.min, d.max);
      EXPECT_GE(d.min, -180.0);
      EXPECT_LE(d.max, 180.0);
      EXPECT_GE(d.comfort, d.min);
      EXPECT_LE(d.comfort, d.max);
      EXPECT_FALSE(d.moveNeg.empty());
      EXPECT_FALSE(d.movePos.empty());
      EXPECT_TRUE(names.insert(Lower(d.moveNeg)).second) << d.moveNeg;
      EXPECT_TRUE(names.insert(Lower(d.movePos)).second) << d.movePos;
    }
    if (j.dofs.size() == 3) {
      // Ball joints turn about the unit x, y and z axes, in this order, and their middle angle
      // stays within +-90 degrees.
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
          EXPECT_EQ(j.dofs[i].axis[k], i == k ? 1.0 : 0.0) << j.name << " axis " << i;
      // Beyond 90 degrees the middle angle b gives an orientation that a second triple also
      // reaches: (a, b, c) and (a + 180, 180 - b, c + 180) are the same turn. Keeping it within 90
      // avoids that ambiguity.
      EXPECT_LE(std::fabs(j.dofs[1].min), 90.0) << j.name;
      EXPECT_LE(std::fabs(j.dofs[1].max), 90.0) << j.name;
    }
  }
}

TEST_F(HumanoidFile, MovementNamesServeTheUserModelAndTheLimbChains) {
  auto rows = MotorTable();
  // Fixes the size of the table, so that a row lost in an edit of MotorTable does not quietly
  // reduce what is checked.
  ASSERT_EQ(rows.size(), 142u);
  for (const auto& row : rows) {
    ASSERT_TRUE(h.joints.count(row.first)) << row.first;
    // The match is exact, capitals included. The limb chains below are looked up ignoring case,
    // hence their lower-case names.
    EXPECT_GE(h.joints[row.first].DofByName(row.second, false), 0)
        << row.first << " has no movement " << row.second;
  }
  // Analytic limb chains: 3 DoFs at shoulder and hip, 2 at elbow, wrist, knee and ankle, and
  // the leg limits they read by movement name.
  struct Need {
    // One entry serves both sides: the joint name is written without "Left" or "Right", which the
    // loop puts in front.
    const char* joint;
    size_t dofs;
    std::vector<const char*> names;
  };
  // Each DoF has two movement names, so the four names of a two-DoF joint account for both of its
  // DoFs. The knee needs its rotation pair here, although the motor table addresses just its
  // flexion and hyperextension.
  const std::vector<Need> needs = {
      {"Shoulder_joint", 3, {"adduction", "abduction", "flexion", "extension"}},
      {"Elbow_joint", 2, {"flexion", "hyperextension", "pronation", "supination"}},
      {"Wrist_joint", 2, {"flexion", "extension", "radialdeviation", "ulnardeviation"}},
      {"UpperLeg_joint",
       3,
       {"extension", "flexion", "adduction", "abduction", "internalrotation", "externalrotation"}},
      {"Knee_joint", 2, {"hyperextension", "flexion", "internalrotation", "externalrotation"}},
      {"Ankle_joint", 2, {"extension", "plantarflexion", "inversion", "eversion"}}};
  for (std::string side : {"Left", "Right"})
    for (const Need& n : needs) {
      // A joint missing from the file appears here as an empty one with no DoFs, so the count
      // check reports it.
      const Joint& j = h.joints[side + n.joint];
      EXPECT_EQ(j.dofs.size(), n.dofs) << j.name;
      for (const char* name : n.names) EXPECT_GE(j.DofByName(name, true), 0) << j.name << name;
    }
  // Gait angles address DoF 0 (sagittal, x axis) of hips, knees and ankles, DoF 1 (coronal,
  // y axis) of hips and ankles and DoF 2 (transverse, z axis) of hips.
  for (std::string side : {"Left", "Right"}) {
    // The hip has three DoFs and already falls under the ball-joint rule. Knee and ankle have two,
    // so their axes and the order of their DoFs are fixed here.
    for (const char* j : {"UpperLeg_joint", "Knee_joint", "Ankle_joint"})
      EXPECT_EQ(h.joints[side + j].dofs[0].axis, (std::vector<double>{1, 0, 0})) << side << j;
    for (const char* j : {"UpperLeg_joint", "Ankle_joint"})
      EXPECT_EQ(h.joints[side + j].dofs[1].axis, (std::vector<double>{0, 1, 0})) << side << j;
    EXPECT_EQ(h.joints[side + "UpperLeg_joint"].dofs[2].axis, (std::vector<double>{0, 0, 1}));
  }
}

TEST_F(HumanoidFile, PointsOfInterestAreTheNamedPointsWithTheirDirections) {
  std::vector<std::string> seen;
  // The elements belong to h.doc, which the fixture keeps for the length of the test.
  std::map<std::string, TiXmlElement*> byName;
  for (TiXmlElement* p : Children(Child(Child(h.root, "skeleton"), "pois"), "poi")) {
    std::string name = Attr(p, "name");
    seen.push_back(name);
    byName[name] = p;
    EXPECT_TRUE(h.boneGeometry.count(Attr(p, "bone"))) << name;
    std::vector<double> v;
    // Numbers clears v before it reads, so one vector can serve the position and both directions.
    EXPECT_TRUE(Numbers(Attr(p, "posRel"), v) && v.size() == 3) << name;
    // Both directions are optional. Presence is asked of Attribute directly, because Attr would
    // turn a missing one into "" and Numbers would reject it.
    for (const char* dir : {"lookAt", "upVector"})
      if (p->Attribute(dir)) {
        EXPECT_TRUE(Numbers(Attr(p, dir), v) && v.size() == 3) << name << " " << dir;
      }
    // An up vector needs a look-at direction beside it, but a look-at direction may stand alone.
    if (p->Attribute("upVector")) {
      EXPECT_TRUE(p->Attribute("lookAt")) << name;
    }
  }
  EXPECT_EQ(seen.size(), PoiNames().size());
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()),
            std::set<std::string>(PoiNames().begin(), PoiNames().end()));
  // Eyes steer the look-at module, palms the strict grasp chains, the body centre walking: each
  // needs both directions.
  for (const char* name : {"LeftEye", "RightEye", "LeftPalm", "RightPalm", "BodyCenter"}) {
    // Must come before the next line, which would otherwise call through the null pointer that
    // operator[] adds for an unknown name.
    ASSERT_TRUE(byName.count(name)) << name;
    EXPECT_TRUE(byName[name]->Attribute("lookAt") && byName[name]->Attribute("upVector")) << name;
  }
}

TEST_F(HumanoidFile, ChainsAreBuildableAndTheModulesFindTheirs) {
  TiXmlElement* chains = Child(Child(h.root, "ik"), "ikChains");
  ASSERT_NE(chains, nullptr);
  // Chain name to effector names, in the order read: the plain effectors first, then those placed
  // on points of interest.
  std::map<std::string, std::vector<std::string>> effectors;
  // The joint above a bone, and whether a joint lies below (or is) another.
  auto parentJoint = [&](const std::string& joint) -> std::string {
    // Goes from the joint to its parent bone, then to the joint that carries that bone. At the
    // root bone there is none, and the empty name ends the climb in below.
    const Joint* p = h.JointOf(h.joints[joint].bone1);
    return p ? p->name : "";
  };
  auto below = [&](std::string joint, const std::string& root) {
    // The joint itself is compared first, so an effector may sit on the chain's root joint. The
    // limit of 60 ends the climb if the parents form a loop.
    for (int i = 0; i < 60 && !joint.empty(); ++i, joint = parentJoint(joint))
      if (joint == root) return true;
    return false;
  };
  for (TiXmlElement* c : Children(chains, "ikChain")) {
    std::string name = Attr(c, "name");
    SCOPED_TRACE(name);
    EXPECT_NE(std::find(ChainNames().begin(), ChainNames().end(), name), ChainNames().end());
    // Has to run before effectors[name] below, which creates the entry and would make each chain
    // look defined twice.
    EXPECT_FALSE(effectors.count(name)) << "defined twice";
    auto roots = Children(c, "ikRoot");
    ASSERT_EQ(roots.size(), 1u);
    std::string root = Attr(roots[0], "name");
    ASSERT_TRUE(h.joints.count(root)) << root;
    // The reference stays valid while other chains are added, as std::map does not move its
    // entries. The entry exists even if the chain turns out to have no effectors.
    std::vector<std::string>& effs = effectors[name];
    for (TiXmlElement* e : Children(c, "ikEffector")) {
      std::string parent = Attr(e, "parent");
      ASSERT_TRUE(h.joints.count(parent)) << parent;
      EXPECT_TRUE(below(parent, root)) << parent;
      std::vector<double> v;
      EXPECT_TRUE(Numbers(Attr(e, "posRel"), v) && v.size() == 3);
      effs.push_back(Attr(e, "name"));
    }
    for (TiXmlElement* e : Children(c, "ikEffectorPoi")) {
      // "LeftPalm->lookAt" gives the point and one of its directions; "LeftPalm" alone gives one
      // part and means no direction.
      std::vector<std::string> parts = Split(Attr(e, "poi"), "->");
      ASSERT_LE(parts.size(), 2u);
      ASSERT_TRUE(h.poiBone.count(parts[0])) << parts[0];
      // A point lies on a bone, so its place in the tree is that of the joint carrying the bone. A
      // point on the root bone has no such joint and cannot be an effector here.
      const Joint* carrier = h.JointOf(h.poiBone[parts[0]]);
      ASSERT_NE(carrier, nullptr) << parts[0];
      EXPECT_TRUE(below(carrier->name, root)) << parts[0];
      if (parts.size() == 2) {
        EXPECT_TRUE(parts[1] == "lookAt" || parts[1] == "upVector") << parts[1];
      }
      effs.push_back(Attr(e, "name"));
    }
    EXPECT_FALSE(effs.empty());
    // Effector names must be unique within a chain, across both kinds, but different chains may
    // share them.
    EXPECT_EQ(std::set<std::string>(effs.begin(), effs.end()).size(), effs.size());
  }
  // Checks that the names are among the chain's effectors; further ones are allowed. A failed
  // assertion leaves just this lambda, and the test goes on with the next chain.
  auto has = [&](const std::string& chain, std::vector<std::string> names) {
    ASSERT_TRUE(effectors.count(chain)) << chain << " missing";
    for (const std::string& n : names)
      EXPECT_NE(std::find(effectors[chain].begin(), effectors[chain].end(), n),
                effectors[chain].end())
          << chain << " lacks effector " << n;
  };
  has("IK_HEAD_LOOK_AT", {"lookAt"});
  has("IKChain_gait_left", {"LeftHeel", "LeftToes"});
  has("IKChain_gait_right", {"RightHeel", "RightToes"});
  has("IKChain_gait_both", {"LeftHeel", "LeftToes", "RightHeel", "RightToes"});
  for (std::string side : {"LEFT", "RIGHT"}) {
    // With an empty list this checks that the chain exists and nothing about its effectors.
    has("IK_GRASP_" + side + "_PALM_FREE", {});
    has("IK_GRASP_" + side + "_PALM_LOOSE", {});
    has("IK_GRASP_" + side + "_PALM_STRICT", {});
    EXPECT_EQ(effectors["IK_GRASP_" + side + "_PALM_LOOSE"].size(), 2u);
    EXPECT_EQ(effectors["IK_GRASP_" + side + "_PALM_STRICT"].size(), 3u);
  }
}

TEST_F(HumanoidFile, GaitCycleSamplesFitTheJointsTheyDrive) {
  // Mapping set name, then input name, to the joint and the index of the DoF it drives. The
  // inverse map has the same keys and tells whether the input's sign is turned.
  std::map<std::string, std::map<std::string, std::pair<std::string, int>>> mappings;
  std::map<std::string, std::map<std::string, bool>> inverse;
  for (TiXmlElement* set : Children(Child(h.root, "mappingSets"), "mappingSet"))
    for (TiXmlElement* m : Children(set, "mappingJoint")) {
      std::string joint = Attr(m, "to");
      ASSERT_TRUE(h.joints.count(joint)) << joint;
      double axis = -1;
      ASSERT_TRUE(Number(Attr(m, "axis"), axis));
      // Checked while the mapping is read, so that the samples below can index the joint's DoFs
      // without a check of their own.
      ASSERT_LT(static_cast<size_t>(axis), h.joints[joint].dofs.size()) << joint;
      mappings[Attr(set, "name")][Attr(m, "from")] = {joint, static_cast<int>(axis)};
      // The exact text "true" turns the sign; any other text, or no attribute, leaves it.
      inverse[Attr(set, "name")][Attr(m, "from")] = Attr(m, "inverse") == "true";
    }
  TiXmlElement* gait = Child(h.root, "gait");
  ASSERT_NE(gait, nullptr);
  std::set<std::string> cycles;
  for (TiXmlElement* cycle : Children(Child(gait, "gaitCycles"), "gaitCycle")) {
    std::string name = Attr(cycle, "name");
    SCOPED_TRACE(name);
    EXPECT_TRUE(cycles.insert(name).second);
    std::string mapping = Attr(cycle, "mapping");
    ASSERT_TRUE(mappings.count(mapping)) << mapping;
    for (const char* chain : {"ikBoth", "ikLeft", "ikRight"}) {
      bool found = false;
      // The chain may stand anywhere in the list, so the matches are gathered with |= and judged
      // after the loop.
      for (TiXmlElement* c : Children(Child(Child(h.root, "ik"), "ikChains"), "ikChain"))
        found |= Attr(c, "name") == Attr(cycle, chain);
      EXPECT_TRUE(found) << chain;
    }
    auto swings = Children(cycle, "dataSwingTimes");
    ASSERT_EQ(swings.size(), 1u);
    double ls, le, rs, re;
    ASSERT_TRUE(
        Number(Attr(swings[0], "leftStart"), ls) && Number(Attr(swings[0], "leftEnd"), le) &&
        Number(Attr(swings[0], "rightStart"), rs) && Number(Attr(swings[0], "rightEnd"), re));
    // Each swing ends before it starts again, takes under half the cycle, and the two legs swing
    // half a cycle apart.
    EXPECT_LT(ls, le);
    EXPECT_LT(rs, re);
    EXPECT_LT(le - ls, 0.5);
    EXPECT_LT(re - rs, 0.5);
    // The difference is signed: the left swing starts half a cycle after the right one. A right
    // swing from 0.1 to 0.45 goes with a left swing from 0.6 to 0.95; the same values with the
    // legs exchanged fail.
    EXPECT_NEAR(ls - rs, 0.5, 1e-9);
    EXPECT_NEAR(le - re, 0.5, 1e-9);
    auto data = Children(cycle, "data");
    EXPECT_EQ(data.size(), 101u);
    // Starts below 0 so that a first sample at t = 0 passes the strict comparison.
    double previous = -1;
    for (TiXmlElement* d : data) {
      double t = -1;
      ASSERT_TRUE(Number(Attr(d, "t"), t));
      EXPECT_GT(t, previous);
      // A sample at t = 1 is not allowed: it would be the same phase as t = 0 of the next cycle.
      EXPECT_LT(t, 1.0);
      previous = t;
      // Sagittal angles of hip, knee and ankle turn about parallel x axes, so their sum is the
      // foot's pitch against the pelvis: in mid-stance (left leg 15-35 % of the cycle, right leg
      // half a cycle later) the foot stands flat under the upright body.
      std::map<std::string, double> pitch;
      for (const TiXmlAttribute* a = d->FirstAttribute(); a; a = a->Next()) {
        auto m = mappings[mapping].find(a->Name());
        // Leaves out the time, which has no mapping, and inputs that drive a DoF other than 0, the
        // sagittal one.
        if (m == mappings[mapping].end() || m->second.second != 0) continue;
        double v = 0;
        Number(a->Value(), v);
        // rfind with position 0 tests whether the joint's name begins with "Left".
        std::string side = m->second.first.rfind("Left", 0) == 0 ? "Left" : "Right";
        // The sum starts at 0 for each side and uses the sign after inversion. Angles of 20, -30
        // and 12 degrees add up to 2, which is within the 6 degrees allowed in mid-stance.
        pitch[side] += inverse[mapping][a->Name()] ? -v : v;
      }
      if (t >= 0.15 && t <= 0.35) {
        EXPECT_NEAR(pitch["Left"], 0.0, 6.0) << "left foot at t=" << t;
      }
      // The left leg's window of 0.15 to 0.35 moved on by half a cycle.
      if (t >= 0.65 && t <= 0.85) {
        EXPECT_NEAR(pitch["Right"], 0.0, 6.0) << "right foot at t=" << t;
      }
      for (const TiXmlAttribute* a = d->FirstAttribute(); a; a = a->Next()) {
        std::string input = a->Name();
        if (input == "t") continue;
        // Unlike the pitch sum, this pass accepts no unknown input: apart from the time, each
        // attribute of a sample must have a mapping.
        ASSERT_TRUE(mappings[mapping].count(input)) << input << " is not mapped";
        auto target = mappings[mapping][input];
        double value = 0;
        ASSERT_TRUE(Number(a->Value(), value)) << input;
        // The sign is turned before the comparison because the limits belong to the joint: an
        // inverted input of 30 is checked as -30.
        if (inverse[mapping][input]) value = -value;
        const Dof& dof = h.joints[target.first].dofs[target.second];
        EXPECT_GE(value, dof.min) << input << " at t=" << t;
        EXPECT_LE(value, dof.max) << input << " at t=" << t;
      }
    }
  }
  EXPECT_TRUE(cycles.count("gait_Norvak")) << "walking uses the cycle gait_Norvak";
  std::set<std::string> configurations;
  for (TiXmlElement* c : Children(Child(gait, "gaitCycleGenerator"), "gaitCycleConfiguration")) {
    EXPECT_TRUE(configurations.insert(Attr(c, "name")).second) << Attr(c, "name");
    auto points = Children(c, "point");
    EXPECT_GE(points.size(), 2u);
    for (TiXmlElement* p : points) {
      double t = -1;
      // Number sets t before the comparison reads it. Order and an upper bound are not checked for
      // these points, unlike the samples of a cycle.
      EXPECT_TRUE(Number(Attr(p, "t"), t) && t >= 0) << Attr(c, "name");
    }
  }
}
