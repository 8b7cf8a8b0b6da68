// The 2-D texture, cube-map and 3-D texture panels on a private display, filled from textures
// built here over the sample images under Data/Tessivo/Textures: what they show, what their
// choosers and "Apply" load, and the sampler uniforms they add. Dialogs answer from a script.
#include <string>

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/StateSet>
#include <osg/Texture2D>
#include <osg/Texture3D>
#include <osg/TextureCubeMap>
#include <osgDB/ReadFile>

#include "MaterialEditing/CubeMapPanel.h"
#include "MaterialEditing/Texture3DPanel.h"
#include "MaterialEditing/TextureEditPanel.h"
#include "MaterialEditing/TexturePanelHelpers.h"
#include "PanelHost.h"

namespace tessivotest {
namespace {

// Has to stay above the two paths built from it, since globals in one source file are initialised
// in the order they are written. The paths are relative, so the tests must run from the directory
// that holds Data.
const std::string kTextures = "Data/Tessivo/Textures/";
const std::string kChecker = kTextures + "checker.png";
const std::string kVolume = kTextures + "volume.dds";
// The index is osg's face number: X+, X-, Y+, Y-, Z+, Z-. The loops below pass the same index to
// setImage, getImage and GetFaceField, so the order must not change.
const char* const kFaceFiles[] = {"cube_px.png", "cube_nx.png", "cube_py.png",
                                  "cube_ny.png", "cube_pz.png", "cube_nz.png"};

// An unreadable file fails the test but does not stop it, and the result is then null. Callers may
// pass .get() of the temporary to a texture, which takes its own reference before the temporary
// goes.
osg::ref_ptr<osg::Image> Image(const std::string& path) {
  osg::ref_ptr<osg::Image> image = osgDB::readRefImageFile(path);
  EXPECT_TRUE(image.valid()) << path;
  return image;
}

// A missing button is reported by its id instead of a null window going to Send. The assertion
// leaves only this helper; the test itself goes on.
void Click(wxWindow* panel, int id) {
  wxWindow* button = panel->FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  Send(button, wxEVT_BUTTON);
}

// The uniform of that name in the state set, checked to be a single sampler of the type.
int SamplerValue(osg::StateSet* stateSet, const std::string& name, osg::Uniform::Type type) {
  osg::Uniform* uniform = stateSet->getUniform(name);
  if (!uniform) {
    ADD_FAILURE() << "no uniform '" << name << "'";
    // No test here expects -100, neither as a unit nor as the -1 of a texture without one, so a
    // missing uniform also fails the caller's comparison.
    return -100;
  }
  EXPECT_EQ(uniform->getType(), type) << name;
  EXPECT_EQ(uniform->getNumElements(), 1u) << name;
  // Preset so that a failed get() returns -100 as well.
  int value = -100;
  EXPECT_TRUE(uniform->get(value)) << name;
  return value;
}

std::string Text(wxTextCtrl* field) { return field->GetValue().utf8_string(); }

// The panel owns the sizers: a copy of a row layout adds to the same panel, in the same row.
TEST(TexturePanelRows, CopiesLayOutTheSamePanelInTheSameRow) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new wxPanel(host.Frame());
  texturepanels::PanelRows rows(panel);
  rows.NewRow();
  rows.Label("first");
  // Copied while the first row is open, so that both objects add to that row until one of them
  // starts another.
  texturepanels::PanelRows copy(rows);
  EXPECT_EQ(copy.Top(), panel->GetSizer());
  copy.Label("second");
  copy.NewRow();
  rows.Label("third");  // the source goes on in the row it had started
  wxSizer* top = panel->GetSizer();
  // The first row holds "first", "second" and "third". The second was started through `copy` and
  // is empty, because `rows` did not move on with it.
  ASSERT_EQ(top->GetItemCount(), 2u);
  // A plain 0 would also convert to the window and sizer pointers that GetItem accepts, so the
  // index is spelled as a size_t to pick the right overload.
  EXPECT_EQ(top->GetItem(std::size_t{0})->GetSizer()->GetItemCount(), 3u);
  EXPECT_EQ(top->GetItem(std::size_t{1})->GetSizer()->GetItemCount(), 0u);
}

// --- 2-D texture ---------------------------------------------------------------------------------

TEST(TextureEditPanel, ShowsTheImageItsSizeTheUnitAndTheFormatMode) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  // Made with plain new and not deleted: the parent frame owns its child windows and destroys
  // them. The same goes for the panels in the other tests.
  auto* panel = new TextureEditPanel(host.Frame());
  EXPECT_EQ(panel->GetFormatLine()->GetLabel(), "Texture Format");
  osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
  osg::ref_ptr<osg::Texture2D> checker = new osg::Texture2D(Image(kChecker).get());
  // The panel is not told the unit; it has to find the texture in the state set. Unit 2, with 0
  // and 1 left empty, tells a real search from a default of 0.
  stateSet->setTextureAttributeAndModes(2, checker.get());
  panel->SetTexture(checker.get(), stateSet.get());
  EXPECT_EQ(Text(panel->GetFileField()), kChecker);
  // The size comes from the image, 256 by 128, as the texture has not been drawn.
  EXPECT_EQ(Text(panel->GetWidthField()), "256");
  EXPECT_EQ(Text(panel->GetHeightField()), "128");
  EXPECT_EQ(Text(panel->GetUnitField()), "2");
  EXPECT_EQ(panel->GetFormatLine()->GetLabel(), "Image Data Format");

  // A texture without an image, not held by the state set: only the unit changes.
  osg::ref_ptr<osg::Texture2D> bare = new osg::Texture2D;
  panel->SetTexture(bare.get(), stateSet.get());
  EXPECT_EQ(panel->GetTexture(), bare.get());
  EXPECT_EQ(Text(panel->GetFileField()), kChecker);
  EXPECT_EQ(Text(panel->GetWidthField()), "256");
  EXPECT_EQ(Text(panel->GetHeightField()), "128");
  // -1 means that the state set does not hold the texture at any unit.
  EXPECT_EQ(Text(panel->GetUnitField()), "-1");
  EXPECT_EQ(panel->GetFormatLine()->GetLabel(), "Image Data Format");

  // This texture is not put into the state set either; only its format line is checked.
  osg::ref_ptr<osg::Texture2D> compressed = new osg::Texture2D(Image(kChecker).get());
  compressed->setInternalFormatMode(osg::Texture::USE_S3TC_DXT5_COMPRESSION);
  panel->SetTexture(compressed.get(), stateSet.get());
  EXPECT_EQ(panel->GetFormatLine()->GetLabel(), "DXT5 Compression");
}

TEST(TextureEditPanel, TheChooserLoadsAtOnceAndABadFileChangesNothing) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new TextureEditPanel(host.Frame());
  osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
  // As the state-set panel makes it: an empty image, never drawn.
  osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D(new osg::Image);
  stateSet->setTextureAttributeAndModes(0, texture.get());
  panel->SetTexture(texture.get(), stateSet.get());

  // Queued before the click, since the chooser takes its answer while the click is handled.
  host.Asker().AnswerFiles({kChecker});
  Click(panel, TextureEditPanel::ID_SELECT);
  // One question and no press of "Apply": choosing the file is enough to load it.
  ASSERT_EQ(host.Asker().Questions().size(), 1u);
  EXPECT_EQ(host.Asker().Questions()[0].kind, "file");
  EXPECT_EQ(host.Asker().Questions()[0].text, "Select a file");
  ASSERT_NE(texture->getImage(), nullptr);
  EXPECT_EQ(texture->getImage()->s(), 256);
  EXPECT_EQ(texture->getImage()->getFileName(), kChecker);
  EXPECT_EQ(Text(panel->GetFileField()), kChecker);
  // The texture's own size, which only drawing sets.
  EXPECT_EQ(Text(panel->GetWidthField()), "0");
  EXPECT_EQ(Text(panel->GetHeightField()), "0");

  // A cancelled chooser changes nothing.
  const osg::Image* loaded = texture->getImage();
  // No answer is queued for this click, which counts as cancelling the chooser.
  Click(panel, TextureEditPanel::ID_SELECT);
  EXPECT_EQ(Text(panel->GetFileField()), kChecker);
  EXPECT_EQ(texture->getImage(), loaded);
  EXPECT_TRUE(host.Asker().Messages().empty());

  panel->GetFileField()->ChangeValue("Data/Tessivo/Textures/missing.png");
  Click(panel, wxID_APPLY);
  ASSERT_EQ(host.Asker().Messages().size(), 1u);
  EXPECT_EQ(host.Asker().Messages()[0], "Message: Unable to load texture image");
  // The same image object as before, so a failed load neither clears nor replaces it.
  EXPECT_EQ(texture->getImage(), loaded);

  // "Apply" reads the typed name again.
  panel->GetFileField()->ChangeValue(wxString::FromUTF8(kTextures + "cube_px.png"));
  Click(panel, wxID_APPLY);
  // The width goes from the checker's 256 to 64, which shows that the new file was read. The
  // message count stays at 1, so a load that works says nothing.
  EXPECT_EQ(texture->getImage()->s(), 64);
  EXPECT_EQ(host.Asker().Messages().size(), 1u);
}

TEST(TextureEditPanel, SamplerTakesTheTypedNameAndTheTexturesUnit) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new TextureEditPanel(host.Frame());
  osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
  osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D;
  // Another texture takes unit 0, so the sampler's value of 1 can only come from finding this
  // texture's own unit.
  stateSet->setTextureAttributeAndModes(0, new osg::Texture2D);
  stateSet->setTextureAttributeAndModes(1, texture.get());
  panel->SetTexture(texture.get(), stateSet.get());
  host.Asker().AnswerTexts({"diffuseMap"});
  Click(panel, TextureEditPanel::ID_SAMPLER);
  ASSERT_FALSE(host.Asker().Questions().empty());
  EXPECT_EQ(host.Asker().Questions()[0].text, "GLSL Sampler Name");
  EXPECT_EQ(host.Asker().Questions()[0].caption, "Input Text");
  EXPECT_EQ(SamplerValue(stateSet.get(), "diffuseMap", osg::Uniform::SAMPLER_2D), 1);
  // A cancelled name still adds a sampler, named "".
  Click(panel, TextureEditPanel::ID_SAMPLER);
  EXPECT_EQ(SamplerValue(stateSet.get(), "", osg::Uniform::SAMPLER_2D), 1);
  // Uniforms are kept by name, so the one named "" stands beside "diffuseMap" instead of replacing
  // it.
  EXPECT_EQ(stateSet->getUniformList().size(), 2u);
}

// --- Cube map ------------------------------------------------------------------------------------

TEST(CubeMapPanel, ShowsTheSixFacesInOrderAndKeepsNamesOfFacesWithoutImages) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new CubeMapPanel(host.Frame());
  osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
  osg::ref_ptr<osg::TextureCubeMap> full = new osg::TextureCubeMap;
  for (int face = 0; face < 6; ++face) full->setImage(face, Image(kTextures + kFaceFiles[face]));
  // Fills unit 0 so that the cube map's unit, 1, differs from a default of 0.
  stateSet->setTextureAttributeAndModes(0, new osg::Texture2D);
  stateSet->setTextureAttributeAndModes(1, full.get());
  panel->SetTexture(full.get(), stateSet.get());
  for (int face = 0; face < 6; ++face)
    EXPECT_EQ(Text(panel->GetFaceField(face)), kTextures + kFaceFiles[face]) << face;
  EXPECT_EQ(Text(panel->GetUnitField()), "1");

  // An empty cube map keeps the six names, and "Apply" loads them into it.
  osg::ref_ptr<osg::TextureCubeMap> empty = new osg::TextureCubeMap;
  // The fields are not cleared for faces without images. They still hold the names from `full`,
  // and those are what "Apply" loads into `empty` below, even though the state set does not hold
  // that cube map.
  panel->SetTexture(empty.get(), stateSet.get());
  EXPECT_EQ(Text(panel->GetFaceField(3)), kTextures + kFaceFiles[3]);
  EXPECT_EQ(Text(panel->GetUnitField()), "-1");
  Click(panel, CubeMapPanel::ID_APPLY);
  for (int face = 0; face < 6; ++face) {
    ASSERT_NE(empty->getImage(face), nullptr) << face;
    EXPECT_EQ(empty->getImage(face)->getFileName(), kTextures + kFaceFiles[face]) << face;
  }
  EXPECT_TRUE(host.Asker().Messages().empty());
}

TEST(CubeMapPanel, ChoosersFillOneFieldAndApplyLoadsOnlyReadableFaces) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new CubeMapPanel(host.Frame());
  osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
  osg::ref_ptr<osg::TextureCubeMap> cubeMap = new osg::TextureCubeMap;
  osg::ref_ptr<osg::Image> old = Image(kChecker);
  // All six faces share one image, so comparing addresses later shows exactly which faces were
  // replaced.
  for (int face = 0; face < 6; ++face) cubeMap->setImage(face, old.get());
  stateSet->setTextureAttributeAndModes(0, cubeMap.get());
  panel->SetTexture(cubeMap.get(), stateSet.get());

  // Each chooser writes its own face's field (the select ids follow the field ids).
  for (int face = 0; face < 6; ++face) {
    // The files are handed out in reverse, so that no face gets the file of its own index: face 0
    // gets cube_nz.png, face 5 gets cube_px.png.
    host.Asker().AnswerFiles({kTextures + kFaceFiles[5 - face]});
    // Field and button ids alternate from the first field on: for face 3 the field is at +6 and
    // its button at +7.
    Click(panel, CubeMapPanel::ID_FIRST_FACE_FIELD + 2 * face + 1);
    EXPECT_EQ(Text(panel->GetFaceField(face)), kTextures + kFaceFiles[5 - face]) << face;
    // The faces not reached yet must still show the checker, so a chooser that wrote to a later
    // field would be caught.
    for (int other = face + 1; other < 6; ++other)
      EXPECT_EQ(Text(panel->GetFaceField(other)), kChecker) << other;
    // Unlike the 2-D panel's chooser, these only fill in the name; the image changes with "Apply".
    EXPECT_EQ(cubeMap->getImage(face), old.get()) << "loaded before Apply: " << face;
  }

  // Only X+ names a readable file: the other faces keep their images, without a message.
  panel->GetFaceField(0)->ChangeValue(wxString::FromUTF8(kTextures + "cube_pz.png"));
  // Two kinds of unreadable name: an empty one for face 1 and a missing file for faces 2 to 5.
  for (int face = 1; face < 6; ++face)
    panel->GetFaceField(face)->ChangeValue(face == 1 ? "" : "Data/none.png");
  Click(panel, CubeMapPanel::ID_APPLY);
  ASSERT_NE(cubeMap->getImage(osg::TextureCubeMap::POSITIVE_X), old.get());
  EXPECT_EQ(cubeMap->getImage(osg::TextureCubeMap::POSITIVE_X)->getFileName(),
            kTextures + "cube_pz.png");
  for (int face = 1; face < 6; ++face) EXPECT_EQ(cubeMap->getImage(face), old.get()) << face;
  EXPECT_TRUE(host.Asker().Messages().empty());
}

TEST(CubeMapPanel, SamplerTakesTheCubeMapsUnit) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new CubeMapPanel(host.Frame());
  // The panel is shared by both rounds, so the second, with the cube map at unit 1, also shows
  // that SetTexture replaces the unit found in the first. The state set is new each time, so no
  // sampler is left over.
  for (int unit : {0, 1}) {
    osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
    osg::ref_ptr<osg::TextureCubeMap> cubeMap = new osg::TextureCubeMap;
    if (unit == 1) stateSet->setTextureAttributeAndModes(0, new osg::Texture2D);
    stateSet->setTextureAttributeAndModes(unit, cubeMap.get());
    panel->SetTexture(cubeMap.get(), stateSet.get());
    host.Asker().AnswerTexts({"environment"});
    Click(panel, CubeMapPanel::ID_SAMPLER);
    EXPECT_EQ(SamplerValue(stateSet.get(), "environment", osg::Uniform::SAMPLER_CUBE), unit);
    // The single queued answer is used up, so this click adds a sampler named "" at the same unit.
    Click(panel, CubeMapPanel::ID_SAMPLER);
    EXPECT_EQ(SamplerValue(stateSet.get(), "", osg::Uniform::SAMPLER_CUBE), unit);
  }
}

// --- 3-D texture ---------------------------------------------------------------------------------

TEST(Texture3DPanel, ShowsTheVolumeAndItsUnitAndLoadsAChosenOneSizedToIt) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new Texture3DPanel(host.Frame());
  osg::ref_ptr<osg::Image> volume = Image(kVolume);
  ASSERT_TRUE(volume.valid());
  EXPECT_EQ(volume->r(), 8);
  osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
  osg::ref_ptr<osg::Texture3D> texture = new osg::Texture3D;
  texture->setImage(volume.get());
  // Units 0 to 2 stay empty, so the 3 shown must come from the search in the state set.
  stateSet->setTextureAttributeAndModes(3, texture.get());
  panel->SetTexture(texture.get(), stateSet.get());
  EXPECT_EQ(Text(panel->GetFileField()), kVolume);
  EXPECT_EQ(Text(panel->GetWidthField()), "16");
  EXPECT_EQ(Text(panel->GetHeightField()), "16");
  EXPECT_EQ(Text(panel->GetDepthField()), "8");
  EXPECT_EQ(Text(panel->GetUnitField()), "3");

  // A fresh texture as the state-set panel adds it: the chooser loads the volume at once.
  osg::ref_ptr<osg::Texture3D> fresh = new osg::Texture3D;
  // An image without a file name or size: the panel, still filled from the volume, has to go back
  // to an empty name and a depth of 0.
  fresh->setImage(new osg::Image);
  stateSet->setTextureAttributeAndModes(0, fresh.get());
  panel->SetTexture(fresh.get(), stateSet.get());
  EXPECT_EQ(Text(panel->GetFileField()), "");
  EXPECT_EQ(Text(panel->GetDepthField()), "0");
  EXPECT_EQ(Text(panel->GetUnitField()), "0");
  host.Asker().AnswerFiles({kVolume});
  Click(panel, Texture3DPanel::ID_SELECT);
  ASSERT_NE(fresh->getImage(), nullptr);
  EXPECT_EQ(fresh->getImage()->getFileName(), kVolume);
  // The texture's own size is set by loading, without any drawing, so the fields show 16, 16 and 8
  // at once. The 2-D panel shows 0 at this point.
  EXPECT_EQ(fresh->getTextureWidth(), 16);
  EXPECT_EQ(fresh->getTextureDepth(), 8);
  EXPECT_EQ(Text(panel->GetWidthField()), "16");
  EXPECT_EQ(Text(panel->GetHeightField()), "16");
  EXPECT_EQ(Text(panel->GetDepthField()), "8");

  // A path that reads nothing changes nothing, silently.
  const osg::Image* loaded = fresh->getImage();
  panel->GetFileField()->ChangeValue("Data/none.dds");
  Click(panel, wxID_APPLY);
  EXPECT_EQ(fresh->getImage(), loaded);
  // The size still describes the loaded volume, although the file field now holds the path that
  // could not be read.
  EXPECT_EQ(Text(panel->GetWidthField()), "16");
  EXPECT_TRUE(host.Asker().Messages().empty());
}

TEST(Texture3DPanel, SamplerTakesTheUnitFoundWhenFilled) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new Texture3DPanel(host.Frame());
  osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
  osg::ref_ptr<osg::Texture3D> texture = new osg::Texture3D;
  // Only unit 2 is filled, so the sampler's value has to be 2.
  stateSet->setTextureAttributeAndModes(2, texture.get());
  panel->SetTexture(texture.get(), stateSet.get());
  host.Asker().AnswerTexts({"volume"});
  Click(panel, Texture3DPanel::ID_SAMPLER);
  EXPECT_EQ(SamplerValue(stateSet.get(), "volume", osg::Uniform::SAMPLER_3D), 2);

  osg::ref_ptr<osg::Texture3D> loose = new osg::Texture3D;
  // The state set does not hold `loose`, so the unit goes from 2 to -1: it is looked up again at
  // each SetTexture, not kept from the texture before.
  panel->SetTexture(loose.get(), stateSet.get());
  EXPECT_EQ(Text(panel->GetUnitField()), "-1");
  EXPECT_EQ(panel->GetUnit(), -1);
  Click(panel, Texture3DPanel::ID_SAMPLER);
  EXPECT_EQ(SamplerValue(stateSet.get(), "", osg::Uniform::SAMPLER_3D), -1);
}

}  // namespace
}  // namespace tessivotest
