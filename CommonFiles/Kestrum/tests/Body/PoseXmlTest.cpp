// The "pose" element: reading (degrees, "max", direction names, base transform), writing the exact
// text, reading back what was written; and the stick-figure drawing.
#include <fstream>
#include <memory>

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/MatrixTransform>
#include <osg/Shape>
#include <osg/ShapeDrawable>
#include <xercesc/parsers/XercesDOMParser.hpp>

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
// Poses hold angles in radians while the "pose" element holds degrees. Expected values below are
// written as degrees times this factor, and texts read back are compared in radians.
const double kDeg = kPi / 180.0;

// A few joints of the human: LeftElbow_joint (Flexion/Extension, 0..150 deg), Neck_joint (three
// slots), LeftWrist_joint (two slots, Flexion/Extension on X, RadialDeviation/UlnarDeviation on Z).
DataConfiguration* MakeBody() {
  // The joints are created with new and handed to the pose, and the tests hold the pose itself in
  // a unique_ptr. No joint names a parent, and the transforms are not updated: these tests read
  // names, flags and angles, not joint positions.
  DataConfiguration* pose = new DataConfiguration();
  DataJoint* neck = MakeJoint("Neck_joint", "", 7, {kX, kY, kZ}, osg::Vec3d(0, 0, 1.5));
  neck->GetDof(0u)->SetAxisNames("Flexion", "Extension");
  DataJoint* elbow = new DataJoint();
  elbow->SetName("LeftElbow_joint");
  elbow->SetJID(10);
  // The range is not symmetric: Extension is the negative direction and has only 10 degrees of
  // room. The reading cases count on this, since Extension 5 is stored as -5 degrees but Extension
  // 30 stops at -10.
  elbow->AddSlot(MakeDof(kX, "Flexion", "Extension", -10 * kDeg, 150 * kDeg));
  DataJoint* wrist = new DataJoint();
  wrist->SetName("LeftWrist_joint");
  wrist->SetJID(11);
  wrist->AddSlot(MakeDof(kX, "Flexion", "Extension", -70 * kDeg, 80 * kDeg));
  // RadialDeviation is the positive direction and UlnarDeviation the negative one, so the furthest
  // UlnarDeviation is -30 degrees, not 20.
  wrist->AddSlot(MakeDof(kZ, "RadialDeviation", "UlnarDeviation", -30 * kDeg, 20 * kDeg));
  pose->AddJointData(neck);
  pose->AddJointData(elbow);
  pose->AddJointData(wrist);
  return pose;
}

// Parses the text as a document and keeps the parser (which owns the document) alive.
class PoseDocument {
 public:
  // Xerces has to be initialized before a parser is created, so InitializeXml comes first. The
  // ofstream is a temporary that is closed at the end of its statement, which puts the whole text
  // on disk before the parser opens the file.
  explicit PoseDocument(const std::string& xml) {
    SimXml::InitializeXml();
    const std::string path = m_dir.File("pose.xml");
    std::ofstream(path) << xml;
    m_parser.reset(new xercesc::XercesDOMParser());
    m_root = SimXml::GetXmlFileRootElement(*m_parser, path, 0);
  }
  // The element belongs to the document of m_parser, so it must not be used after this
  // PoseDocument is gone. Tests that depend on a successful parse check it for null first.
  xercesc::DOMElement* Root() const { return m_root; }

 private:
  vantor::test::ScopedWorkDir m_dir;
  std::unique_ptr<xercesc::XercesDOMParser> m_parser;
  xercesc::DOMElement* m_root = nullptr;
};

std::string Written(DataConfiguration* pose, unsigned level) {
  // The folder is local to the call, so the text has to be read back before the function returns.
  vantor::test::ScopedWorkDir dir;
  {
    // The inner block ends the stream's life, which flushes and closes the file. Without it
    // ReadFile could see an empty or partial text.
    std::ofstream out(dir.File("out.xml"));
    pose->SaveToXml(out, level);
  }
  return vantor::test::ReadFile(dir.File("out.xml"));
}

// Returns radians; slot counts from 0, whereas the attributes angle1, angle2 and so on count from
// 1. The joint must exist in the pose, as the result of the lookup is not checked.
double Angle(DataConfiguration* pose, const std::string& joint, unsigned slot) {
  return pose->GetJointData(joint)->GetDof(slot)->GetAngle();
}

TEST(PoseXmlTest, NameOnlyTouchesNothingElse) {
  std::unique_ptr<DataConfiguration> pose(MakeBody());
  // The flag and the angle are set to recognizable values beforehand, so that a reader which reset
  // joints the element does not name would be noticed.
  pose->GetJointData("Neck_joint")->SetHumanModelIgnore(true);
  pose->GetJointData("Neck_joint")->GetDof(1u)->SetAngle(0.3);
  PoseDocument doc("<pose name=\"p\" />");
  ASSERT_NE(doc.Root(), nullptr);
  pose->SetFromXml(doc.Root());
  EXPECT_EQ(pose->GetName(), "p");
  // MakeBody does not set this flag, so true is what a new pose starts with, and an element
  // without baseTransform must leave it so.
  EXPECT_TRUE(pose->GetIgnoreGlobalTransform());
  EXPECT_TRUE(pose->GetJointData("Neck_joint")->GetHumanModelIgnore());
  EXPECT_DOUBLE_EQ(Angle(pose.get(), "Neck_joint", 1), 0.3);
}

TEST(PoseXmlTest, BaseTransform) {
  std::unique_ptr<DataConfiguration> pose(MakeBody());
  // The uneven blanks in posAbs are deliberate input: they must not disturb the split at the
  // commas. rotAbs is an angle in degrees followed by the axis, here a quarter turn about z.
  PoseDocument doc(
      "<pose name=\"b\"><baseTransform posAbs=\"1,2, 3\" rotAbs=\"90, 0, 0, 1\" /></pose>");
  pose->SetFromXml(doc.Root());
  EXPECT_FALSE(pose->GetIgnoreGlobalTransform());
  EXPECT_EQ(pose->GetPosAbs(), osg::Vec3d(1, 2, 3));
  // The four components are compared directly. This is stricter than comparing rotations, because
  // a quaternion and its negative turn a body alike but would differ here.
  EXPECT_LT(
      (pose->GetQuatAbs().asVec4() - osg::Quat(kPi / 2, osg::Vec3d(0, 0, 1)).asVec4()).length(),
      1e-12);

  // Messages are compared whole, so their spelling counts too. An empty rotAbs is reported like an
  // absent one, a wrong number of elements gives 0415, and the last case names a joint that
  // MakeBody does not create.
  struct Case {
    const char* xml;
    const char* message;
  } cases[] = {
      {"<pose name=\"q\"><baseTransform posAbs=\"1,2\" rotAbs=\"0,1,0,0\" /></pose>",
       "ERROR 0415: string: \"1,2\" does not have 3 elements!"},
      {"<pose name=\"q\"><baseTransform posAbs=\"1,2,3\" rotAbs=\"\" /></pose>",
       "ERROR 0488: could not locate \"rotAbs\" inside \"baseTrasnform\" of pose: \"q\"!"},
      {"<pose name=\"q\"><baseTransform rotAbs=\"0,1,0,0\" /></pose>",
       "ERROR 0487: could not locate \"posAbs\" inside \"baseTransform\" of pose: \"q\"!"},
      {"<pose name=\"q\"><baseTransform posAbs=\"1,2,3\" rotAbs=\"0,1,0\" /></pose>",
       "ERROR 0415: string: \"0,1,0\" does not have 4 elements!"},
      {"<pose name=\"q\"><joint name=\"RightKnee_joint\" angle1=\"3\" /></pose>", "ERROR 0379"},
  };
  // One pose serves all the cases. It was named "b" by the read above, so the "q" in the messages
  // must come from the element being read.
  for (const Case& c : cases) {
    PoseDocument bad(c.xml);
    EXPECT_EQ(posetest::FatalMessageOf([&] { pose->SetFromXml(bad.Root()); }),
              std::string(c.message) + "\n");
  }
}

TEST(PoseXmlTest, JointAnglesByDirectionDegreesAndMax) {
  // A direction name picks the slot and the sign, angle1 picks the slot by number and anglex by
  // axis. "max" means the limit in the named direction: 150 for Flexion, -10 for Extension. Upper
  // and lower case are alike, and a value that is empty or no number is stored as 0.
  struct Case {
    const char* attribute;
    const char* value;
    double stored;  // radians on LeftElbow_joint's only DoF (-10..150 deg)
  } cases[] = {
      {"Flexion", "30", 30 * kDeg},
      {"flexion", "30", 30 * kDeg},
      {"Extension", "5", -5 * kDeg},
      {"Extension", "30", -10 * kDeg},  // clamped
      {"Flexion", "200", 150 * kDeg},
      {"angle1", "-3.5", -3.5 * kDeg},
      {"anglex", "12", 12 * kDeg},
      {"Flexion", "max", 150 * kDeg},
      {"flexion", "max", 150 * kDeg},
      {"Extension", "max", -10 * kDeg},
      {"EXTENSION", "max", -10 * kDeg},
      {"angle1", "max", 150 * kDeg},
      {"Flexion", "", 0.0},
      {"Flexion", "abc", 0.0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<DataConfiguration> pose(MakeBody());
    // 1 radian, about 57 degrees, lies within the limits and equals none of the expected values,
    // so a slot that was never written cannot pass by accident.
    pose->GetJointData("LeftElbow_joint")->GetDof(0u)->SetAngle(1.0);
    pose->GetJointData("LeftElbow_joint")->SetHumanModelIgnore(true);
    PoseDocument doc(std::string("<pose name=\"x\"><joint name=\"LeftElbow_joint\" ") +
                     c.attribute + "=\"" + c.value + "\" /></pose>");
    pose->SetFromXml(doc.Root());
    EXPECT_NEAR(Angle(pose.get(), "LeftElbow_joint", 0), c.stored, 1e-12)
        << c.attribute << "=" << c.value;
    // Naming a joint in the element makes it count again, and this holds even in the cases whose
    // value cannot be read.
    EXPECT_FALSE(pose->GetJointData("LeftElbow_joint")->GetHumanModelIgnore());
  }

  // Several DoFs of one joint, by axis names of either slot.
  std::unique_ptr<DataConfiguration> pose(MakeBody());
  // The attributes are matched to slots one by one and their order does not follow the slots:
  // UlnarDeviation goes to the wrist's second slot and Extension to its first. On the neck, angle2
  // is slot 1 and anglez is slot 2, the one that turns about z.
  PoseDocument doc(
      "<pose name=\"x\"><joint name=\"LeftWrist_joint\" UlnarDeviation=\"max\" Extension=\"20\" />"
      "<joint name=\"Neck_joint\" angle2=\"10\" anglez=\"-15\" /></pose>");
  pose->SetFromXml(doc.Root());
  EXPECT_NEAR(Angle(pose.get(), "LeftWrist_joint", 0), -20 * kDeg, 1e-12);
  EXPECT_NEAR(Angle(pose.get(), "LeftWrist_joint", 1), -30 * kDeg, 1e-12);
  EXPECT_NEAR(Angle(pose.get(), "Neck_joint", 1), 10 * kDeg, 1e-12);
  EXPECT_NEAR(Angle(pose.get(), "Neck_joint", 2), -15 * kDeg, 1e-12);
}

TEST(PoseXmlTest, UnknownDofIsWarnedAndSkipped) {
  std::unique_ptr<DataConfiguration> pose(MakeBody());
  pose->GetJointData("Neck_joint")->GetDof(0u)->SetAngle(0.2);
  // The neck has three slots, so angle4 matches none. The reader warns instead of stopping, and
  // angle2 of the same joint must still be applied.
  PoseDocument doc(
      "<pose name=\"x\"><joint name=\"Neck_joint\" angle4=\"30\" angle2=\"5\" /></pose>");
  testing::internal::CaptureStdout();
  pose->SetFromXml(doc.Root());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING 0381: joint-dof Neck_joint->angle4 not found.\n"), std::string::npos)
      << out;
  EXPECT_DOUBLE_EQ(Angle(pose.get(), "Neck_joint", 0), 0.2);
  EXPECT_NEAR(Angle(pose.get(), "Neck_joint", 1), 5 * kDeg, 1e-12);

  // "angle3" on a two-slot joint addresses nothing either.
  PoseDocument wrist("<pose name=\"x\"><joint name=\"LeftWrist_joint\" angle3=\"30\" /></pose>");
  // The number counts the slots a joint has, not the axes x, y and z: the wrist's z slot is its
  // second, so it answers to angle2 and not to angle3.
  testing::internal::CaptureStdout();
  pose->SetFromXml(wrist.Root());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("0381: joint-dof LeftWrist_joint->angle3"),
            std::string::npos);
}

TEST(PoseXmlTest, WriterText) {
  DataConfiguration pose;
  pose.SetName("one");
  DataJoint* joint = MakeJoint("LeftElbow_joint", "", 10, {kX}, osg::Vec3d());
  // 0.5 radians are 28.6479 degrees when written with six significant digits.
  joint->GetDof(0u)->SetAngle(0.5);
  pose.AddJointData(joint);
  DataJoint* ignored = MakeJoint("Neck_joint", "", 7, {kX, kY, kZ}, osg::Vec3d());
  // An ignored joint is left out of the text altogether, so the first expected text has only the
  // elbow. The level gives the number of tabs before the pose element, and joints get one more.
  ignored->SetHumanModelIgnore(true);
  pose.AddJointData(ignored);
  EXPECT_EQ(Written(&pose, 1),
            "\t<pose name=\"one\">\n"
            "\t\t<joint name=\"LeftElbow_joint\" angle1=\"28.6479\" />\n"
            "\t</pose>\n");

  ignored->SetHumanModelIgnore(false);
  // This tiny angle becomes -5.72958e-06 degrees: it is written in exponent form and not rounded
  // to 0.
  ignored->GetDof(2u)->SetAngle(-1e-7);
  pose.SetIgnoreGlobalTransform(false);
  pose.SetPosAbs(osg::Vec3d(1.5, -2, 0.25));
  pose.SetQuatAbs(osg::Quat(kPi / 2, osg::Vec3d(0, 0, 1)));
  EXPECT_EQ(Written(&pose, 0),
            "<pose name=\"one\">\n"
            "\t<baseTransform posAbs=\"1.5, -2, 0.25\" rotAbs=\"90, 0, 0, 1\" />\n"
            "\t<joint name=\"LeftElbow_joint\" angle1=\"28.6479\" />\n"
            "\t<joint name=\"Neck_joint\" angle1=\"0\" angle2=\"0\" angle3=\"-5.72958e-06\" />\n"
            "</pose>\n");

  // A joint of two slots writes two angles, one of more than three slots writes two as well,
  // and a joint without slots (an effector) is written without angles.
  DataConfiguration wide;
  wide.SetName("w");
  // Only names and angles reach the text; the ids given here do not appear in it.
  wide.AddJointData(MakeJoint("Two", "", 1, {kX, kY}, osg::Vec3d()));
  wide.AddJointData(MakeJoint("Four", "", 2, {kX, kY, kZ, kX}, osg::Vec3d()));
  wide.AddJointData(MakeJoint("Tip", "", 3, {}, osg::Vec3d()));
  EXPECT_EQ(Written(&wide, 0),
            "<pose name=\"w\">\n"
            "\t<joint name=\"Two\" angle1=\"0\" angle2=\"0\" />\n"
            "\t<joint name=\"Four\" angle1=\"0\" angle2=\"0\" />\n"
            "\t<joint name=\"Tip\" />\n"
            "</pose>\n");
}

TEST(PoseXmlTest, WrittenPoseReadsBackToTheSameText) {
  std::unique_ptr<DataConfiguration> pose(MakeBody());
  pose->SetName("reach");
  pose->SetIgnoreGlobalTransform(false);
  pose->SetPosAbs(osg::Vec3d(0.125, 3, -1));
  pose->SetQuatAbs(osg::Quat(0.7, osg::Vec3d(0, 0.6, 0.8)));
  // The text keeps six significant digits, so this angle is written as 70.7355 degrees and comes
  // back slightly changed. That is why the angles below are compared with a tolerance while the
  // texts must be equal. All three angles lie within their limits, so reading does not clamp them.
  pose->GetJointData("LeftElbow_joint")->GetDof(0u)->SetAngle(1.234567);
  pose->GetJointData("LeftWrist_joint")->GetDof(0u)->SetAngle(-0.3);
  pose->GetJointData("LeftWrist_joint")->GetDof(1u)->SetAngle(0.2);
  pose->GetJointData("Neck_joint")->SetHumanModelIgnore(true);
  const std::string text = Written(pose.get(), 2);

  // Read into a copy of the same model whose joints are all ignored, as the scenario reader does.
  std::unique_ptr<DataConfiguration> copy(MakeBody());
  // With every joint ignored at the start, a cleared flag can only come from the element. The neck
  // is missing from the text and therefore has to stay ignored.
  for (unsigned i = 0; i < copy->GetNumJoints(); ++i)
    copy->GetJointData(i)->SetHumanModelIgnore(true);
  PoseDocument doc(text);
  ASSERT_NE(doc.Root(), nullptr);
  copy->SetFromXml(doc.Root());

  EXPECT_EQ(Written(copy.get(), 2), text);
  EXPECT_TRUE(copy->GetJointData("Neck_joint")->GetHumanModelIgnore());
  EXPECT_FALSE(copy->GetJointData("LeftWrist_joint")->GetHumanModelIgnore());
  EXPECT_NEAR(Angle(copy.get(), "LeftElbow_joint", 0), 1.234567, 1e-5);
  EXPECT_NEAR(Angle(copy.get(), "LeftWrist_joint", 1), 0.2, 1e-6);
  EXPECT_LT((copy->GetPosAbs() - pose->GetPosAbs()).length(), 1e-6);
}

TEST(PoseXmlTest, NamesWithMarkupCharactersReadBackUnchanged) {
  const std::string name = "grip \"A\" & <B>";
  std::unique_ptr<DataConfiguration> pose(MakeBody());
  pose->SetName(name);
  pose->GetJointData("Neck_joint")->SetName("Neck<&>");
  pose->GetJointData("LeftElbow_joint")->GetDof(0u)->SetAngle(0.5);
  const std::string text = Written(pose.get(), 0);
  // The raw name contains <B>, so finding it in the text would mean the characters were written
  // without escaping.
  EXPECT_EQ(text.find("<B>"), std::string::npos) << text;

  std::unique_ptr<DataConfiguration> copy(MakeBody());
  // Joints are looked up by name, and a name the pose does not have is fatal, so the copy needs
  // the same renamed joint before it reads the text.
  copy->GetJointData("Neck_joint")->SetName("Neck<&>");
  PoseDocument doc(text);
  ASSERT_NE(doc.Root(), nullptr) << text;
  copy->SetFromXml(doc.Root());
  EXPECT_EQ(copy->GetName(), name);
  EXPECT_NEAR(Angle(copy.get(), "LeftElbow_joint", 0), 0.5, 1e-6);
  EXPECT_EQ(Written(copy.get(), 0), text);
}

// Shape of a solid drawn by the shape creator: transform > geode > shape drawable.
const osg::Shape* ShapeOf(osg::Node* node) {
  // Works only for nodes with this nesting, as no step is checked for null. The shape belongs to
  // the drawing, so the caller must keep the drawing alive while using it.
  osg::Geode* geode = node->asGroup()->getChild(0)->asGeode();
  return geode->getDrawable(0)->getShape();
}

TEST(PoseDrawingTest, SpheresLinesEffectorBoxesAndTheBaseCone) {
  std::unique_ptr<DataConfiguration> arm(posetest::MakeArm());
  arm->GetJointData("Wrist_joint")->SetHumanModelIgnore(true);
  arm->SetPosAbs(osg::Vec3d(0, 0, 0.5));
  // The base was raised after MakeArm had computed the global transforms, so they are computed
  // again. The shoulder then lies at 1.4 + 0.5 = 1.9 m, the centre expected below.
  posetest::Refresh(arm.get());
  const osg::Vec4d colour(0.2, 0.4, 0.6, 1.0);

  osg::ref_ptr<osg::MatrixTransform> drawing = arm->CreateDrawing(colour, 0.05);
  ASSERT_TRUE(drawing.valid());
  // The root adds no transform of its own; the solids already lie at the global positions of the
  // joints.
  EXPECT_TRUE(drawing->getMatrix().isIdentity());
  std::vector<std::string> names;
  for (unsigned i = 0; i < drawing->getNumChildren(); ++i)
    names.push_back(drawing->getChild(i)->getName());
  // The checks below address children by this order: 0 is the shoulder, 2 the elbow, 4 the wrist,
  // 6 the hand and 8 the base cone.
  EXPECT_EQ(names, (std::vector<std::string>{"joint", "line", "joint", "line", "joint", "line",
                                             "joint", "line", "frame_base"}));
  // Shoulder: size 0.05 is below 0.4 x 0.3; elbow: 0.4 x 0.25 = 0.1 > 0.05 keeps 0.05;
  // the ignored wrist gets 0.002; the hand is a box of 2 cm.
  const osg::Sphere* shoulder = dynamic_cast<const osg::Sphere*>(ShapeOf(drawing->getChild(0)));
  ASSERT_NE(shoulder, nullptr);
  EXPECT_NEAR(shoulder->getRadius(), 0.05, 1e-6);
  EXPECT_LT((osg::Vec3d(shoulder->getCenter()) - osg::Vec3d(0, 0, 1.9)).length(), 1e-6);
  const osg::Sphere* wrist = dynamic_cast<const osg::Sphere*>(ShapeOf(drawing->getChild(4)));
  ASSERT_NE(wrist, nullptr);
  EXPECT_NEAR(wrist->getRadius(), 0.002, 1e-9);
  const osg::Box* hand = dynamic_cast<const osg::Box*>(ShapeOf(drawing->getChild(6)));
  ASSERT_NE(hand, nullptr);
  EXPECT_NEAR(hand->getHalfLengths().x(), 0.01, 1e-7);
  const osg::Cone* cone = dynamic_cast<const osg::Cone*>(ShapeOf(drawing->getChild(8)));
  ASSERT_NE(cone, nullptr);
  // For a size of 0.05 the cone has that radius and twice that height.
  EXPECT_NEAR(cone->getRadius(), 0.05, 1e-7);
  EXPECT_NEAR(cone->getHeight(), 0.1, 1e-7);

  // A large size is held to 0.4 of the nearest neighbour: the elbow's is 0.25 m away.
  osg::ref_ptr<osg::MatrixTransform> big = arm->CreateDrawing(colour, 1.0);
  // The shoulder, 0.3 m away, would allow 0.12; the nearer wrist decides, giving 0.4 x 0.25 = 0.1.
  const osg::Sphere* elbow = dynamic_cast<const osg::Sphere*>(ShapeOf(big->getChild(2)));
  ASSERT_NE(elbow, nullptr);
  EXPECT_NEAR(elbow->getRadius(), 0.1, 1e-6);

  // Size 0: only the lines and the effector boxes.
  osg::ref_ptr<osg::MatrixTransform> bare = arm->CreateDrawing(colour, 0.0);
  names.clear();
  for (unsigned i = 0; i < bare->getNumChildren(); ++i)
    names.push_back(bare->getChild(i)->getName());
  // The base cone disappears along with the spheres, and the one remaining "joint" is the hand's
  // box, now at index 3.
  EXPECT_EQ(names, (std::vector<std::string>{"line", "line", "line", "joint", "line"}));
}

}  // namespace
