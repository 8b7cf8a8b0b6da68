// The character loader: the standard avatar through its character file, refusals of broken
// character files, and a drawable that follows the skeleton.
#include <gtest/gtest.h>

#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "CharacterFiles.h"
#include "CharacterLoader/CharacterDatabase.h"
#include "CharacterLoader/CharacterDrawable.h"
#include "CharacterLoader/CharacterModel.h"
#include "TestSupport.h"

using platform::CharacterDatabase;
using platform::CharacterDrawable;
using platform::CharacterModel;
using namespace vantor::test;

namespace {

const char* kStandardAvatar = "Data/Avatars/ManModel_Marine/Man.xml";

// Two bones, a root at the floor and an arm bone 1 m up, each with one box.
std::string WriteTwoBoneCharacter(const std::string& folder) {
  std::vector<CharacterBone> bones = {{"RootBone", -1, {0, 0, 0}}, {"Arm_j", 0, {0, 0, 1}}};
  CharacterMesh mesh;
  const double size[3] = {0.1, 0.1, 0.1};
  const double low[3] = {0, 0, 0.05}, high[3] = {0, 0.5, 1};
  mesh.AddBox(0, low, size);
  mesh.AddBox(1, high, size);
  return WriteCharacter(folder, "Two", bones, mesh);
}

// Rotates one bone of the character by a quarter turn about x through a one-keyframe animation.
void TurnBone(CharacterModel& character, int bone) {
  CalCoreAnimation* animation = new CalCoreAnimation();
  animation->setDuration(1.0f);
  CalCoreTrack* track = new CalCoreTrack();
  track->create();
  track->setCoreBoneId(bone);
  CalCoreKeyframe* keyframe = new CalCoreKeyframe();
  keyframe->create();
  keyframe->setTime(0.0f);
  CalCoreBone* core = character.GetCoreModel()->getCoreSkeleton()->getCoreBone(bone);
  keyframe->setTranslation(core->getTranslation());
  keyframe->setRotation(CalQuaternion(0.70710678f, 0.0f, 0.0f, 0.70710678f));
  track->addCoreKeyframe(keyframe);
  animation->addCoreTrack(track);
  const int id = character.GetCoreModel()->addCoreAnimation(animation);
  ASSERT_TRUE(character.ExecuteAction(id, 0.0f, 0.0f, 1.0f, true));
  character.Update(0.5f);
}

}  // namespace

TEST(CharacterLoader, LoadsTheStandardAvatarWithItsSkeletonAndSkin) {
  std::unique_ptr<CharacterModel> man = CharacterDatabase::GetInstance().Load(kStandardAvatar);
  ASSERT_NE(man, nullptr) << CharacterDatabase::GetInstance().GetLastError();
  // The character file and the Cal3D files it names, beside it.
  const std::string folder = "Data/Avatars/ManModel_Marine/";
  EXPECT_EQ(CharacterDatabase::GetInstance().GetFilesRead(),
            (std::vector<std::string>{kStandardAvatar, folder + "Man.xsf", folder + "Man.xmf",
                                      folder + "Man_Skin.xrf"}));
  EXPECT_EQ(man->GetCoreBoneID("RootBone"), 0);
  EXPECT_EQ(man->GetCoreBoneID("NoSuchBone_j"), -1);
  EXPECT_EQ(man->GetRootBoneIDs(), std::vector<int>{0});
  EXPECT_EQ(man->GetCoreBoneNames().size(), 51u);
  const int pelvis = man->GetCoreBoneID("Pelvis_j");
  EXPECT_EQ(man->GetCoreBoneChildrenIDs(0), std::vector<int>{pelvis});
  EXPECT_EQ(man->GetCoreBoneChildrenIDs(-3), std::vector<int>{});
  // Absolute positions after the load's update: the pelvis joint at hip height.
  EXPECT_NEAR(man->GetBoneAbsoluteTranslation(pelvis).z(), 0.9275, 1e-5);
  ASSERT_EQ(man->GetMeshCount(), 1);
  ASSERT_EQ(man->GetSubmeshCount(0), 1);
  EXPECT_EQ(man->GetSubmeshCount(1), -1);
  std::vector<float> vertices;
  std::vector<int> faces;
  ASSERT_TRUE(man->GetSubmeshVertices(0, 0, vertices, &faces));
  const auto& core = man->GetCoreModel()->getCoreMesh(0)->getCoreSubmesh(0)->getVectorVertex();
  EXPECT_EQ(vertices.size(), 3 * core.size());
  EXPECT_EQ(faces.size() % 3, 0u);
  EXPECT_FALSE(man->GetSubmeshVertices(0, 1, vertices));
  // Every load is a character of its own.
  std::unique_ptr<CharacterModel> other = CharacterDatabase::GetInstance().Load(kStandardAvatar);
  EXPECT_NE(other->GetCoreModel(), man->GetCoreModel());
}

TEST(CharacterLoader, RefusesBrokenCharacterFilesWithAReason) {
  ScopedWorkDir dir;
  WriteTwoBoneCharacter(dir.Path());
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir.File(name)) << text;
    return dir.File(name);
  };
  CharacterMesh stray;
  const double centre[3] = {0, 0, 0}, size[3] = {1, 1, 1};
  stray.AddBox(7, centre, size);  // bone 7 does not exist
  WriteMesh(dir.File("Stray.xmf"), stray);
  CharacterMesh holed;
  holed.AddBox(1, centre, size);
  holed.faces[4] = 9;  // there are 8 vertices
  WriteMesh(dir.File("Holed.xmf"), holed);
  // Cal3D's own readers crash on these (an attribute they convert unchecked is missing).
  write("NoCount.xmf", "<MESH VERSION=\"1100\"><SUBMESH/></MESH>");
  write("Nameless.xsf",
        "<SKELETON VERSION=\"1100\" NUMBONES=\"1\"><BONE ID=\"0\" NUMCHILDS=\"0\"/></SKELETON>");
  write("NoMaps.xrf", "<MATERIAL VERSION=\"1100\"/>");
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"mesh without its submesh count",
       "<character><skeleton file=\"Two.xsf\"/><mesh file=\"NoCount.xmf\"/></character>"},
      {"bone without a name",
       "<character><skeleton file=\"Nameless.xsf\"/><mesh file=\"Two.xmf\"/></character>"},
      {"material without its map count",
       "<character><skeleton file=\"Two.xsf\"/><mesh file=\"Two.xmf\"/>"
       "<material file=\"NoMaps.xrf\"/></character>"},
      {"not xml", "<character"},
      {"other root", "<scene><skeleton file=\"Two.xsf\"/></scene>"},
      {"no skeleton", "<character><mesh file=\"Two.xmf\"/></character>"},
      {"two skeletons",
       "<character><skeleton file=\"Two.xsf\"/><skeleton file=\"Two.xsf\"/>"
       "<mesh file=\"Two.xmf\"/></character>"},
      {"missing skeleton file",
       "<character><skeleton file=\"None.xsf\"/><mesh file=\"Two.xmf\"/></character>"},
      {"no mesh", "<character><skeleton file=\"Two.xsf\"/></character>"},
      {"missing mesh file",
       "<character><skeleton file=\"Two.xsf\"/><mesh file=\"None.xmf\"/></character>"},
      {"mesh without file", "<character><skeleton file=\"Two.xsf\"/><mesh/></character>"},
      {"vertex bound to a missing bone",
       "<character><skeleton file=\"Two.xsf\"/><mesh file=\"Stray.xmf\"/></character>"},
      {"face naming a missing vertex",
       "<character><skeleton file=\"Two.xsf\"/><mesh file=\"Holed.xmf\"/></character>"},
      {"missing material",
       "<character><skeleton file=\"Two.xsf\"/><mesh file=\"Two.xmf\"/>"
       "<material file=\"None.xrf\"/></character>"},
  };
  CharacterDatabase database;
  for (const auto& c : cases) {
    EXPECT_EQ(database.Load(write("case.xml", c.text)), nullptr) << c.name;
    EXPECT_FALSE(database.GetLastError().empty()) << c.name;
  }
  EXPECT_EQ(database.Load(dir.File("absent.xml")), nullptr);
  ASSERT_NE(database.Load(dir.File("Two.xml")), nullptr) << database.GetLastError();
  EXPECT_TRUE(database.GetLastError().empty());
}

// Paths that are no readable file, and texts cut inside a UTF-8 character: refused with the path
// and the reason (a folder made the XML library ask for 2^63 bytes; a cut character was read past
// the end of its buffer), never a crash.
TEST(CharacterLoader, RefusesFoldersUnreadableFilesAndCutCharacters) {
  ScopedWorkDir dir;
  WriteTwoBoneCharacter(dir.Path());
  std::filesystem::create_directory(dir.File("Folder.xsf"));
  std::ofstream(dir.File("Locked.xml")) << "<character/>";
  std::filesystem::permissions(dir.File("Locked.xml"), std::filesystem::perms::none);
  const std::string skeleton = ReadFile(dir.File("Two.xsf"));
  std::ofstream(dir.File("Cut.xsf"), std::ios::binary)
      << skeleton.substr(0, skeleton.rfind('>')) << "\xE2\x82";
  std::ofstream(dir.File("CutName.xml"), std::ios::binary)
      << "<character><skeleton file=\"Two.xsf\"/><mesh file=\"Two.xmf\"/><\xF0\x9F";
  auto character = [&](const std::string& name, const std::string& skeletonFile) {
    std::ofstream(dir.File(name)) << "<character><skeleton file=\"" << skeletonFile
                                  << "\"/><mesh file=\"Two.xmf\"/></character>";
    return dir.File(name);
  };
  const bool root = ::geteuid() == 0;  // root reads any file
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {dir.Path(), "cannot read \"" + dir.Path() + "\": it is a folder"},
      {dir.File("Locked.xml"),
       root ? "\"" + dir.File("Locked.xml") + "\" must name exactly one skeleton"
            : "cannot read \"" + dir.File("Locked.xml") + "\": Permission denied"},
      {character("FolderSkeleton.xml", "Folder.xsf"),
       "cannot load skeleton \"" + dir.File("Folder.xsf") + "\": it is a folder"},
      {character("CutSkeleton.xml", "Cut.xsf"),
       "cannot load skeleton \"" + dir.File("Cut.xsf") + "\": it ends inside a UTF-8 character"},
      {dir.File("CutName.xml"), "cannot read \"" + dir.File("CutName.xml") + "\": "},
  };
  CharacterDatabase database;
  for (const auto& c : cases) {
    EXPECT_EQ(database.Load(c.path), nullptr) << c.path;
    EXPECT_EQ(database.GetLastError().rfind(c.error, 0), 0u) << database.GetLastError();
  }
}

TEST(CharacterLoader, DrawableFollowsTheSkeletonOnRefresh) {
  ScopedWorkDir dir;
  const std::string path = WriteTwoBoneCharacter(dir.Path());
  std::unique_ptr<CharacterModel> loaded = CharacterDatabase::GetInstance().Load(path);
  ASSERT_NE(loaded, nullptr);
  CharacterModel* character = loaded.get();
  osg::ref_ptr<CharacterDrawable> drawable = new CharacterDrawable(std::move(loaded));
  EXPECT_EQ(drawable->GetCal3DWrapper(), character);
  ASSERT_EQ(drawable->GetGeode()->getNumDrawables(), 1u);
  auto* geometry = drawable->GetGeode()->getDrawable(0)->asGeometry();
  auto* points = static_cast<osg::Vec3Array*>(geometry->getVertexArray());
  ASSERT_EQ(points->size(), 16u);
  EXPECT_NEAR((*points)[8].y(), 0.45, 1e-6);  // a corner of the arm box, at rest
  EXPECT_NEAR((*points)[8].z(), 0.95, 1e-6);

  // Cal3D turns by the conjugate of its quaternion: (sin 45, 0, 0, cos 45) takes the arm's y
  // about its joint (0, 0, 1) to -z.
  TurnBone(*character, 1);
  EXPECT_NEAR((*points)[8].y(), 0.45, 1e-6) << "moves only on refresh";
  drawable->Refresh();
  std::vector<float> skinned;
  ASSERT_TRUE(character->GetSubmeshVertices(0, 0, skinned));
  for (size_t i = 0; i < points->size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ((*points)[i][k], skinned[3 * i + k]);
  EXPECT_NEAR((*points)[8].y(), -0.05, 1e-5);
  EXPECT_NEAR((*points)[8].z(), 0.55, 1e-5);
  EXPECT_NEAR((*points)[0].z(), 0.0, 1e-6) << "the root's box stays";

  // The rebuilt node is a separate copy of the current state.
  osg::ref_ptr<osg::Geode> rebuilt = drawable->RebuildSubmeshes();
  ASSERT_EQ(rebuilt->getNumDrawables(), 1u);
  EXPECT_NE(rebuilt->getDrawable(0), geometry);
  auto* copy =
      static_cast<osg::Vec3Array*>(rebuilt->getDrawable(0)->asGeometry()->getVertexArray());
  EXPECT_NEAR((*copy)[8].z(), 0.55, 1e-5);
}

// Characters loaded from unchanged files share the skeleton, mesh and material data, and nothing
// else: one's animations and pose stay its own, and deleting one leaves the other whole. A file
// that changes is read anew (a broken one refused, though the database kept its earlier form),
// and a kept mesh is still checked against the skeleton it comes with.
TEST(CharacterLoader, CharactersOfUnchangedFilesShareTheirCoreDataOnly) {
  ScopedWorkDir dir;
  const std::string path = WriteTwoBoneCharacter(dir.Path());
  std::ofstream(dir.File("Skin.xrf"))
      << "<MATERIAL VERSION=\"1100\" NUMMAPS=\"0\"><AMBIENT>0 0 0 255</AMBIENT>"
         "<DIFFUSE>255 0 0 255</DIFFUSE><SPECULAR>0 0 0 255</SPECULAR>"
         "<SHININESS>0</SHININESS></MATERIAL>";
  std::ofstream(dir.File("Skinned.xml")) << "<character><skeleton file=\"Two.xsf\"/>"
                                            "<mesh file=\"Two.xmf\"/><material file=\"Skin.xrf\"/>"
                                            "</character>";
  CharacterDatabase database;
  std::unique_ptr<CharacterModel> first = database.Load(dir.File("Skinned.xml"));
  std::unique_ptr<CharacterModel> second = database.Load(dir.File("Skinned.xml"));
  ASSERT_NE(first, nullptr) << database.GetLastError();
  ASSERT_NE(second, nullptr) << database.GetLastError();
  CalCoreModel* a = first->GetCoreModel();
  CalCoreModel* b = second->GetCoreModel();
  EXPECT_NE(a, b);
  EXPECT_EQ(a->getCoreSkeleton(), b->getCoreSkeleton());
  EXPECT_EQ(a->getCoreMesh(0), b->getCoreMesh(0));
  EXPECT_EQ(a->getCoreMaterial(0), b->getCoreMaterial(0));
  float red[4];
  second->GetSubmeshDiffuse(0, 0, red);
  EXPECT_FLOAT_EQ(red[0], 1.0f);
  EXPECT_FLOAT_EQ(red[1], 0.0f);

  // The first character turns its arm; the second neither has the animation nor moves.
  TurnBone(*first, 1);
  EXPECT_EQ(a->getCoreAnimationCount(), 1);
  EXPECT_EQ(b->getCoreAnimationCount(), 0);
  second->Update(0.5f);
  EXPECT_NEAR(second->GetBoneAbsoluteTranslation(1).z(), 1.0, 1e-6);
  std::vector<float> before;
  ASSERT_TRUE(second->GetSubmeshVertices(0, 0, before));
  first.reset();
  second->Update(0.5f);
  std::vector<float> after;
  ASSERT_TRUE(second->GetSubmeshVertices(0, 0, after));
  EXPECT_EQ(after, before);
  EXPECT_EQ(second->GetCoreBoneID("Arm_j"), 1);

  // A changed mesh is read anew; the character made before keeps what it was made of.
  CharacterMesh bigger;
  const double centre[3] = {0, 0, 0.5}, size[3] = {0.2, 0.2, 0.2};
  bigger.AddBox(0, centre, size);
  bigger.AddBox(1, centre, size);
  bigger.AddBox(1, centre, size);
  WriteMesh(dir.File("Two.xmf"), bigger);
  std::unique_ptr<CharacterModel> third = database.Load(dir.File("Skinned.xml"));
  ASSERT_NE(third, nullptr) << database.GetLastError();
  EXPECT_NE(third->GetCoreModel()->getCoreMesh(0), b->getCoreMesh(0));
  EXPECT_EQ(third->GetCoreModel()->getCoreSkeleton(), b->getCoreSkeleton());
  std::vector<float> changed;
  ASSERT_TRUE(third->GetSubmeshVertices(0, 0, changed));
  EXPECT_EQ(changed.size(), 3 * 24u);
  ASSERT_TRUE(second->GetSubmeshVertices(0, 0, after));
  EXPECT_EQ(after, before);

  // A file broken after it was read is refused, and so is a kept mesh with a skeleton that lacks
  // the bones it names.
  std::ofstream(dir.File("Two.xmf")) << "<MESH VERSION=\"1100\"><SUBMESH/></MESH>";
  EXPECT_EQ(database.Load(dir.File("Skinned.xml")), nullptr);
  WriteMesh(dir.File("Two.xmf"), bigger);
  ASSERT_NE(database.Load(dir.File("Skinned.xml")), nullptr) << database.GetLastError();
  WriteSkeleton(dir.File("One.xsf"), {{"RootBone", -1, {0, 0, 0}}});
  std::ofstream(dir.File("OneBone.xml"))
      << "<character><skeleton file=\"One.xsf\"/><mesh file=\"Two.xmf\"/></character>";
  EXPECT_EQ(database.Load(dir.File("OneBone.xml")), nullptr);
  EXPECT_NE(database.GetLastError().find("names a bone or a vertex it lacks"), std::string::npos)
      << database.GetLastError();
}
