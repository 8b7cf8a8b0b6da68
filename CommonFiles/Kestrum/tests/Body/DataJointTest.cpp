// Slots, lookups by name, limits, interpolation and transforms of one pose joint.
#include <gtest/gtest.h>
#include <osg/Vec3d>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/SimXml.h"
#include "PoseTestSupport.h"
#include "TestSupport.h"

using posetest::kX;
using posetest::kY;
using posetest::kZ;
using posetest::MakeDof;
using posetest::MakeJoint;
using posetest::StopsWith;

namespace {

const double kPi = 3.141592653589793;

double QuatDistance(const osg::Quat& a, const osg::Quat& b) {
  // The same rotation may come with either sign.
  return std::min((a.asVec4() - b.asVec4()).length(), (a.asVec4() + b.asVec4()).length());
}

// A wrist-like joint: slot 0 X "Flexion"/"Extension", slot 1 Z "RadialDeviation"/"UlnarDeviation".
DataJoint* MakeWrist() {
  DataJoint* joint = new DataJoint();
  joint->SetName("LeftWrist_joint");
  joint->AddSlot(MakeDof(kX, "Flexion", "Extension", -1.0, 1.2));
  joint->AddSlot(MakeDof(kZ, "RadialDeviation", "UlnarDeviation", -0.5, 0.3));
  return joint;
}

TEST(DataJointTest, NewJointAndItsAccessors) {
  DataJoint joint;
  EXPECT_EQ(joint.GetJID(), ~0u);
  EXPECT_EQ(joint.GetNumSlots(), 0u);
  EXPECT_TRUE(joint.GetUseEuler());
  EXPECT_FALSE(joint.GetHumanModelIgnore());
  EXPECT_EQ(joint.GetIKJointType(), DataJoint::IKNone);
  EXPECT_EQ(joint.GetDof(0u), nullptr);
  EXPECT_TRUE(joint.GetQuatRel().zeroRotation());

  joint.SetTorqueMin(2.0);
  joint.SetTorqueBase(10.0);
  joint.SetTorqueFactor(0.5);
  EXPECT_DOUBLE_EQ(joint.GetTorqueMax(), 7.0);

  joint.AddChildName("A");
  joint.AddChildName("B");
  EXPECT_EQ(joint.GetNumChildren(), 2u);
  EXPECT_EQ(joint.GetChildName(1), "B");
  joint.RemoveChildNamesAll();
  EXPECT_EQ(joint.GetNumChildren(), 0u);

  joint.SetPosAbs(osg::Vec3d(1, 2, 3));
  EXPECT_EQ(joint.GetPosAbs()[2], 3.0);
}

TEST(DataJointTest, SlotsTakeTheirIndexAndLookupsFindEulerSlots) {
  DataJoint* joint = MakeJoint("J", "", 1, {kY, kX, kZ}, osg::Vec3d());
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(joint->GetSlot(i)->GetIdx(), i);
  EXPECT_EQ(joint->GetDof(DataDof::AxisX), joint->GetDof(1u));
  EXPECT_EQ(joint->GetDof(DataDof::AxisOther), nullptr);
  EXPECT_EQ(joint->GetDof(3u), nullptr);

  joint->AddSlot(new DataDofSwing(new DataDof(), new DataDof()));
  EXPECT_EQ(joint->GetNumSlots(), 4u);
  EXPECT_EQ(joint->GetNumDofEuler(), 3u);
  EXPECT_EQ(joint->GetDof(3u), nullptr);  // a swing slot is no Euler DoF
  EXPECT_EQ(joint->GetSlot(3)->GetIdx(), 3u);

  joint->RemoveSlots();
  EXPECT_EQ(joint->GetNumSlots(), 0u);
  delete joint;
}

TEST(DataJointTest, DofByAxisName) {
  DataJoint* wrist = MakeWrist();
  DataDof* flexion = wrist->GetDof(0u);
  DataDof* deviation = wrist->GetDof(1u);
  struct Case {
    const char* name;
    DataDof* dof;
  } cases[] = {
      {"anglex", flexion},     {"ANGLEZ", deviation},  {"angley", nullptr},
      {"angle1", flexion},     {"Angle2", deviation},  {"angle3", nullptr},
      {"flexion", flexion},    {"EXTENSION", flexion}, {"UlnarDeviation", deviation},
      {"Supination", nullptr}, {"", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(wrist->GetDofByAxisName(c.name), c.dof) << c.name;

  // "angle3" addresses a third slot only on a joint of exactly three slots; an axis literally
  // named so still answers.
  deviation->SetAxisNames("angle3", "");
  EXPECT_EQ(wrist->GetDofByAxisName("angle3"), deviation);

  unsigned index = 99;
  bool negative = true;
  EXPECT_TRUE(wrist->GetDofIdxByAxisName("Flexion", index, negative));
  EXPECT_EQ(index, 0u);
  EXPECT_FALSE(negative);
  EXPECT_TRUE(wrist->GetDofIdxByAxisName("Extension", index, negative));
  EXPECT_TRUE(negative);
  EXPECT_TRUE(wrist->GetDofIdxByAxisName("extension", index, negative));
  EXPECT_FALSE(negative);  // the negative name must match exactly
  EXPECT_FALSE(wrist->GetDofIdxByAxisName("Pronation", index, negative));
  delete wrist;
}

TEST(DataJointTest, NewLimitToMoveByDirection) {
  DataJoint* wrist = MakeWrist();
  EXPECT_TRUE(wrist->SetNewLimitToMove("Flexion", 0.8));
  EXPECT_DOUBLE_EQ(*wrist->GetDof(0u)->GetAngleMax(), 0.8);
  EXPECT_TRUE(wrist->SetNewLimitToMove("Extension", 0.6));
  EXPECT_DOUBLE_EQ(wrist->GetDof(0u)->GetAngleMin(), -0.6);
  EXPECT_TRUE(wrist->SetNewLimitToMove("radialdeviation", 0.1));  // not the exact name: minimum
  EXPECT_DOUBLE_EQ(wrist->GetDof(1u)->GetAngleMin(), -0.1);
  EXPECT_TRUE(StopsWith([&] { wrist->SetNewLimitToMove("Pronation", 0.1); }, "0289"));
  delete wrist;
}

TEST(DataJointTest, AnglesInAndOut) {
  DataJoint* joint = MakeJoint("J", "", 1, {kZ, kX, kY}, osg::Vec3d());
  const double values[3] = {0.1, 0.2, 0.3};
  joint->SetAnglesFrom(values);

  double euler[3], copied[3];
  joint->GetEulerAngles(euler);
  joint->CopyAnglesTo(copied);
  EXPECT_DOUBLE_EQ(euler[0], 0.2);  // by axis type
  EXPECT_DOUBLE_EQ(euler[1], 0.3);
  EXPECT_DOUBLE_EQ(euler[2], 0.1);
  EXPECT_DOUBLE_EQ(copied[0], 0.1);  // by slot
  EXPECT_DOUBLE_EQ(copied[2], 0.3);

  const double tilted[3] = {0.6, 0.8, 0};
  DataJoint* other = MakeJoint("K", "", 1, {tilted}, osg::Vec3d());
  other->GetDof(0u)->SetAngle(0.5);
  other->GetEulerAngles(euler);
  EXPECT_EQ(euler[0], 0.0);  // a slot of no principal axis is left out
  EXPECT_EQ(euler[1], 0.0);
  EXPECT_EQ(euler[2], 0.0);

  DataJoint* target = MakeJoint("J", "", 1, {kZ, kX, kY}, osg::Vec3d());
  target->SetAnglesFrom(joint);
  target->CopyAnglesTo(copied);
  EXPECT_DOUBLE_EQ(copied[1], 0.2);

  for (unsigned i = 0; i < 3; ++i) target->GetDof(i)->SetAngleComfort(-0.05);
  target->SetAnglesToComfort();
  EXPECT_DOUBLE_EQ(target->GetDof(2u)->GetAngle(), -0.05);
  delete joint;
  delete other;
  delete target;
}

// A pose angle that is not a finite number reads as 0, which the dof's range may move: the
// warning says the angle the pose takes, in the direction the attribute names.
TEST(DataJointTest, AnAngleThatIsNotFiniteSaysWhatThePoseTakes) {
  SimXml::InitializeXml();
  const struct {
    const char* attributes;
    double min, max;  // of the dof, radians
    double angle;     // the dof takes
    const char* says;
  } cases[] = {
      {"Flexion=\"nan\"", 0.5, 1.0, 0.5,
       "the attribute \"Flexion\" of the element \"joint\" holds \"nan\", which is not a finite "
       "number; it reads as 0, which the dof's range makes 28.6479 degrees.\n"},
      {"Extension=\"inf\"", 0.5, 1.0, 0.5,
       "the attribute \"Extension\" of the element \"joint\" holds \"inf\", which is not a finite "
       "number; it reads as 0, which the dof's range makes -28.6479 degrees.\n"},
      {"Flexion=\"1e999\"", -1.0, 1.0, 0.0,
       "the attribute \"Flexion\" of the element \"joint\" holds \"1e999\", which is not a "
       "finite number; it reads as 0.\n"},
  };
  // In a folder of the test's own: a fixed name in the shared temporary folder is another
  // build's as well when two test at once.
  vantor::test::ScopedWorkDir work;
  const std::string file = work.File("pose-joint.xml");
  for (const auto& c : cases) {
    std::ofstream(file) << "<joint name=\"J\" " << c.attributes << "/>";
    xercesc::XercesDOMParser parser;
    xercesc::DOMElement* element = SimXml::GetXmlFileRootElement(parser, file, 0);
    ASSERT_NE(element, nullptr);
    std::unique_ptr<DataJoint> joint(new DataJoint());
    joint->SetName("J");
    joint->AddSlot(MakeDof(kX, "Flexion", "Extension", c.min, c.max));
    joint->GetDof(0u)->SetAngle(0.7);
    testing::internal::CaptureStdout();
    joint->SetAnglesFrom(element);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_DOUBLE_EQ(joint->GetDof(0u)->GetAngle(), c.angle) << c.attributes;
    EXPECT_NE(log.find("WARNING 0891: \"" + file + "\": " + c.says), std::string::npos)
        << c.attributes << "\n"
        << log;
  }
  std::remove(file.c_str());
}

TEST(DataJointTest, LimitsAcrossJointsAndAngleState) {
  DataJoint* narrow = MakeWrist();
  DataJoint* wide = MakeJoint("LeftWrist_joint", "", 1, {kX, kZ}, osg::Vec3d());
  wide->GetDof(0u)->SetAngle(1.5);
  EXPECT_TRUE(narrow->IsOutOfLimits(wide));
  EXPECT_FALSE(wide->IsOutOfLimits(narrow));
  EXPECT_FALSE(wide->IsOutOfLimits());

  DataJoint minMax(wide);
  minMax.SetMinMaxFrom(narrow);
  EXPECT_DOUBLE_EQ(minMax.GetDof(0u)->GetAngle(), 1.5);
  EXPECT_TRUE(minMax.IsOutOfLimits());
  EXPECT_EQ(minMax.CheckAngleState(0.5), DataDof::AngleOutOfLimits);
  minMax.FixOutOfLimits();
  EXPECT_DOUBLE_EQ(minMax.GetDof(0u)->GetAngle(), 1.2);

  wide->SetLimitsFrom(narrow);
  EXPECT_DOUBLE_EQ(wide->GetDof(0u)->GetAngle(), 1.2);
  EXPECT_DOUBLE_EQ(wide->GetDof(1u)->GetAngleMin(), -0.5);

  // Worst slot decides: 0.6/1.2 = 0.5 on slot 0 and -0.4/-0.5 = 0.8 on slot 1.
  narrow->GetDof(0u)->SetAngle(0.6);
  narrow->GetDof(1u)->SetAngle(-0.4);
  EXPECT_DOUBLE_EQ(narrow->CheckAngleState_Percentage(), 0.8);
  EXPECT_EQ(narrow->CheckAngleState(0.9), DataDof::AngleComfortable);
  EXPECT_EQ(narrow->CheckAngleState(0.7), DataDof::AngleBeyondComfort);
  delete narrow;
  delete wide;
}

TEST(DataJointTest, Distances) {
  DataJoint* a = MakeJoint("J", "", 1, {kX, kY}, osg::Vec3d());
  DataJoint* b = MakeJoint("J", "", 1, {kX, kY}, osg::Vec3d());
  a->SetPosAbs(osg::Vec3d(1, 2, 3));
  b->SetPosAbs(osg::Vec3d(4, 6, 3));
  EXPECT_DOUBLE_EQ(a->GetDistance_PosAbs(b), 5.0);

  osg::Matrixd turnA, turnB;
  turnA.makeRotate(0.3, osg::Vec3d(0, 0, 1));
  turnB.makeRotate(1.0, osg::Vec3d(0, 0, 1));
  a->UpdateGlobalTransform(turnA);
  b->UpdateGlobalTransform(turnB);
  EXPECT_NEAR(a->GetDistance_RotAbs(b), 0.7, 1e-9);
  EXPECT_NEAR(b->GetDistance_RotAbs(a), 0.7, 1e-9);
  // The angle runs up to 2 pi: a difference of 4 rad is not folded to 2 pi - 4.
  turnB.makeRotate(4.3, osg::Vec3d(0, 0, 1));
  b->UpdateGlobalTransform(turnB);
  EXPECT_NEAR(a->GetDistance_RotAbs(b), 4.0, 1e-9);

  a->GetDof(0u)->SetAngle(0.2);
  a->GetDof(1u)->SetAngle(-0.5);
  b->GetDof(1u)->SetAngle(0.4);
  EXPECT_DOUBLE_EQ(a->GetDistance_MaxDofAngleDiff(b), 0.9);
  delete a;
  delete b;
}

TEST(DataJointTest, InterpolationOfEulerAnglesOrRelativeRotations) {
  DataJoint* a = MakeJoint("Elbow", "", 11, {kX, kZ}, osg::Vec3d());
  DataJoint* b = MakeJoint("Elbow", "", 11, {kX, kZ}, osg::Vec3d());
  DataJoint* out = MakeJoint("Elbow", "", 11, {kX, kZ}, osg::Vec3d());
  a->GetDof(0u)->SetAngle(0.2);
  b->GetDof(0u)->SetAngle(1.0);
  a->GetDof(1u)->SetAngle(-3.0);
  b->GetDof(1u)->SetAngle(3.0);
  out->GetDof(1u)->SetAngleMax(0.1);
  out->SetUseEuler(false);

  out->SetRelativeRotationFromInterpolation(a, b, 0.5);
  EXPECT_TRUE(out->GetUseEuler());
  EXPECT_DOUBLE_EQ(out->GetDof(0u)->GetAngle(), 0.6);
  EXPECT_DOUBLE_EQ(out->GetDof(1u)->GetAngle(), 0.0);

  // Clamped into the joint's own limits.
  out->SetRelativeRotationFromInterpolation(a, b, 0.9);
  EXPECT_DOUBLE_EQ(out->GetDof(1u)->GetAngle(), 0.1);

  // One source without Euler angles: slerp of the relative rotations.
  a->SetQuatRel(osg::Quat(0.0, osg::Vec3d(0, 0, 1)));
  b->SetQuatRel(osg::Quat(1.0, osg::Vec3d(0, 0, 1)));
  b->SetUseEuler(false);
  const double before = out->GetDof(0u)->GetAngle();
  out->SetRelativeRotationFromInterpolation(a, b, 0.25);
  EXPECT_FALSE(out->GetUseEuler());
  EXPECT_LT(QuatDistance(out->GetQuatRel(), osg::Quat(0.25, osg::Vec3d(0, 0, 1))), 1e-12);
  EXPECT_DOUBLE_EQ(out->GetDof(0u)->GetAngle(), before);

  // The interpolated joint may be one of its sources.
  b->SetUseEuler(true);
  a->SetRelativeRotationFromInterpolation(a, b, 0.5);
  EXPECT_DOUBLE_EQ(a->GetDof(0u)->GetAngle(), 0.6);

  DataJoint* other = MakeJoint("Knee", "", 12, {kX, kZ}, osg::Vec3d());
  EXPECT_TRUE(StopsWith([&] { out->SetRelativeRotationFromInterpolation(a, other, 0.5); }, "0552"));
  DataJoint* u1 = MakeJoint("U", "", 53, {kX}, osg::Vec3d());
  DataJoint* u2 = MakeJoint("U", "", 53, {kX}, osg::Vec3d());
  EXPECT_TRUE(StopsWith([&] { u1->SetRelativeRotationFromInterpolation(u1, u2, 0.5); }, "0552"));
  for (DataJoint* j : {a, b, out, other, u1, u2}) delete j;
}

TEST(DataJointTest, LocalTransformMultipliesSlotsFromLastToFirst) {
  DataJoint* joint = MakeJoint("J", "", 1, {kX, kY, kZ}, osg::Vec3d(0, 0, 0.5));
  joint->GetDof(0u)->SetAngle(0.3);
  joint->GetDof(1u)->SetAngle(-0.7);
  joint->GetDof(2u)->SetAngle(1.1);
  joint->UpdateLocalTransform();
  const osg::Quat q0(0.3, osg::Vec3d(1, 0, 0)), q1(-0.7, osg::Vec3d(0, 1, 0)),
      q2(1.1, osg::Vec3d(0, 0, 1));
  EXPECT_LT(QuatDistance(joint->GetQuatRel(), q2 * q1 * q0), 1e-12);

  // Row vectors: a point of the joint frame is rotated, then moved by PosRel.
  const osg::Vec3d p(0.1, 0.2, 0.3);
  const osg::Vec3d expected = joint->GetQuatRel() * p + osg::Vec3d(0, 0, 0.5);
  EXPECT_LT((p * joint->GetLocalTransform() - expected).length(), 1e-12);

  // Without Euler angles the relative rotation stays as set.
  const osg::Quat set(0.4, osg::Vec3d(0, 1, 0));
  joint->SetUseEuler(false);
  joint->SetQuatRel(set);
  joint->UpdateLocalTransform();
  EXPECT_EQ(joint->GetQuatRel(), set);

  // The global transform is the local one placed by the parent's.
  osg::Matrixd parent =
      osg::Matrixd::rotate(kPi / 2, osg::Vec3d(0, 0, 1)) * osg::Matrixd::translate(1, 2, 3);
  joint->UpdateGlobalTransform(parent);
  const osg::Vec3d origin = osg::Vec3d(0, 0, 0.5) * parent;
  EXPECT_LT(
      (osg::Vec3d(joint->GetPosAbs()[0], joint->GetPosAbs()[1], joint->GetPosAbs()[2]) - origin)
          .length(),
      1e-12);
  EXPECT_LT(QuatDistance(joint->GetQuatAbs(), set * osg::Quat(kPi / 2, osg::Vec3d(0, 0, 1))),
            1e-12);
  delete joint;
}

TEST(DataJointTest, DeepCopyOwnsItsSlotsAndMemberwiseCopySharesThem) {
  DataJoint* source = MakeWrist();
  source->SetJID(17);
  source->SetParentName("LeftElbow_joint");
  source->AddChildName("LeftHand_joint");
  source->SetHumanModelIgnore(true);
  source->SetIKJointType(DataJoint::IKChainJoint);
  source->SetTorqueBase(3.0);
  source->AddSlot(new DataDofSwing(new DataDof(), new DataDof()));
  source->GetDof(0u)->SetAngle(0.4);

  DataJoint deep(source);
  EXPECT_EQ(deep.GetJID(), 17u);
  EXPECT_EQ(deep.GetParentName(), "LeftElbow_joint");
  EXPECT_EQ(deep.GetChildName(0), "LeftHand_joint");
  EXPECT_TRUE(deep.GetHumanModelIgnore());
  EXPECT_EQ(deep.GetIKJointType(), DataJoint::IKChainJoint);
  EXPECT_DOUBLE_EQ(deep.GetTorqueBase(), 3.0);
  ASSERT_EQ(deep.GetNumSlots(), 3u);
  EXPECT_NE(deep.GetDof(0u), source->GetDof(0u));
  EXPECT_DOUBLE_EQ(deep.GetDof(0u)->GetAngle(), 0.4);
  EXPECT_EQ(deep.GetDof(1u)->GetAxisNamePositive(), "RadialDeviation");
  EXPECT_NE(deep.GetSlot(2)->AsSwing(), nullptr);
  deep.GetDof(0u)->SetAngle(-0.3);
  EXPECT_DOUBLE_EQ(source->GetDof(0u)->GetAngle(), 0.4);

  {
    DataJoint shared(*source);
    EXPECT_EQ(shared.GetDof(0u), source->GetDof(0u));
    DataJoint assigned;
    assigned = *source;
    EXPECT_EQ(assigned.GetSlot(2), source->GetSlot(2));
  }  // the shared copies go first and leave the source's slots alone
  EXPECT_DOUBLE_EQ(source->GetDof(0u)->GetAngle(), 0.4);

  // SetAllFrom replaces the slots with copies of the other joint's.
  DataJoint* target = MakeJoint("X", "", 2, {kY}, osg::Vec3d());
  target->SetAllFrom(source);
  EXPECT_EQ(target->GetName(), "LeftWrist_joint");
  EXPECT_EQ(target->GetNumSlots(), 3u);
  EXPECT_NE(target->GetDof(0u), source->GetDof(0u));
  delete source;
  EXPECT_DOUBLE_EQ(target->GetDof(0u)->GetAngle(), 0.4);
  delete target;
}

// Copies of every kind hold the source's names; renaming a copy (or the source) by any setter
// leaves the others' names alone and gives the renamed joint a names stamp no other names held.
TEST(DataJointTest, RenamingOneCopyLeavesTheOthersNamesAlone) {
  const std::vector<std::pair<const char*, std::function<void(DataJoint&)>>> renames = {
      {"SetName", [](DataJoint& j) { j.SetName("Other_joint"); }},
      {"SetParentName", [](DataJoint& j) { j.SetParentName("Other_joint"); }},
      {"AddChildName", [](DataJoint& j) { j.AddChildName("Other_joint"); }},
      {"RemoveChildNamesAll", [](DataJoint& j) { j.RemoveChildNamesAll(); }},
      {"SetAllFrom", [](DataJoint& j) {
         std::unique_ptr<DataJoint> other(MakeJoint("Other_joint", "Top", 1, {kX}, osg::Vec3d()));
         j.SetAllFrom(other.get());
       }}};
  for (const auto& rename : renames) {
    SCOPED_TRACE(rename.first);
    std::unique_ptr<DataJoint> source(
        MakeJoint("Wrist_joint", "Elbow_joint", 1, {kX}, osg::Vec3d()));
    source->AddChildName("Hand_joint");
    DataJoint deep(source.get());
    DataJoint shared(*source);
    DataJoint assigned;
    assigned = *source;
    DataJoint* joints[4] = {source.get(), &deep, &shared, &assigned};
    for (DataJoint* renamed : joints) {
      std::vector<std::uint64_t> stamps;
      for (DataJoint* j : joints) stamps.push_back(j->GetNamesStamp());
      rename.second(*renamed);
      EXPECT_EQ(std::count(stamps.begin(), stamps.end(), renamed->GetNamesStamp()), 0);
      for (DataJoint* j : joints) {
        if (j == renamed) continue;
        EXPECT_EQ(j->GetName(), "Wrist_joint");
        EXPECT_EQ(j->GetParentName(), "Elbow_joint");
        ASSERT_EQ(j->GetNumChildren(), 1u);
        EXPECT_EQ(j->GetChildName(0), "Hand_joint");
      }
      renamed->SetAllFrom(source.get() == renamed ? &deep : source.get());
    }
  }
}

TEST(DataJointTest, EulerCheckPrintsOnlyDisagreeingSlots) {
  DataJoint* joint = MakeJoint("J", "", 1, {kX, kY, kZ}, osg::Vec3d());
  joint->UpdateLocalTransform();
  testing::internal::CaptureStdout();
  joint->CheckEuler();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  joint->SetUseEuler(false);
  joint->SetQuatRel(osg::Quat(0.5, osg::Vec3d(0, 0, 1)));
  testing::internal::CaptureStdout();
  joint->CheckEuler();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("DOF: 0\t EULER: "), std::string::npos) << out;

  DataJoint* two = MakeJoint("K", "", 1, {kX, kY}, osg::Vec3d());
  two->SetUseEuler(false);
  two->SetQuatRel(osg::Quat(0.5, osg::Vec3d(0, 0, 1)));
  testing::internal::CaptureStdout();
  two->CheckEuler();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  delete joint;
  delete two;
}

}  // namespace
