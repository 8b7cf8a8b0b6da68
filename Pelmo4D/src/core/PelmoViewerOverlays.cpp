// The viewer's ground grid, gate and safe-action masks and background colour.
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreViewport.h>

#include <cmath>

#include "core/PelmoViewer.h"
#include "math/Color3.h"
#include "scene/CameraObject.h"

namespace Pelmo {

namespace {

// Builds a ground grid out of three line objects, lays out two screen masks from named overlay
// elements, and sets or reads the viewport's background. The grid lives in the scene manager:
// setGrid removes the old lines through destroyGrid before it makes new ones, and showGrid only
// switches what exists. The masks are placed in viewport pixels worked out from getSize, so the
// update methods have to run again when the viewport, the gate or the active camera changes.
// Missing grid lines, masks or viewport make the show, mask and colour methods return without
// effect.
const char* const kGridGroup = "Grid_Group";
const char* const kPanels[] = {"GateMask/Panel_left", "GateMask/Panel_top", "GateMask/Panel_right",
                               "GateMask/Panel_bottom"};
const char* const kBorders[] = {"GateMask/Panel_border_left", "GateMask/Panel_border_top",
                                "GateMask/Panel_border_right", "GateMask/Panel_border_bottom"};

// Pixel mode is set before the numbers because Ogre reads a position or size in the element's
// current metrics mode; in relative mode 100 would mean a hundred screen widths.
void place(const std::string& element, float left, float top, float width, float height) {
  Ogre::OverlayElement* e = Ogre::OverlayManager::getSingleton().getOverlayElement(element);
  e->setMetricsMode(Ogre::GMM_PIXELS);
  e->setPosition(left, top);
  e->setDimensions(width, height);
}

// A self-illuminated line material; made once and reused by later grids.
void makeGridMaterial(const std::string& name, const Ogre::ColourValue& colour) {
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  if (!groups.resourceGroupExists(kGridGroup)) groups.createResourceGroup(kGridGroup);
  Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
  // Creating a second material of the same name in the group would fail, and setGrid asks for both
  // materials on each call.
  if (materials.resourceExists(name, kGridGroup)) return;
  Ogre::MaterialPtr material = materials.create(name, kGridGroup);
  material->setReceiveShadows(false);
  Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
  pass->setLightingEnabled(true);
  // With diffuse and ambient black, scene lights add nothing, so the line shows the
  // self-illumination colour alone.
  pass->setDiffuse(0.0f, 0.0f, 0.0f, 0.0f);
  pass->setAmbient(0.0f, 0.0f, 0.0f);
  pass->setSelfIllumination(colour);
}

// Returns with the line section still open: the caller adds points in pairs, one pair for a
// segment, and must call end before the object can be drawn.
Ogre::ManualObject* makeLines(Ogre::SceneManager* manager, const std::string& name,
                              const std::string& material, const std::string& group) {
  Ogre::ManualObject* lines = manager->createManualObject(name);
  lines->begin(material, Ogre::RenderOperation::OT_LINE_LIST, group);
  return lines;
}

}  // namespace

// The loop runs over the addresses of the three members so that it can set them to null, which
// makes a second call harmless and lets showGrid and isGridVisible tell that there is no grid.
void PelmoViewer::destroyGrid() {
  for (Ogre::ManualObject** lines : {&grid, &gridXLine, &gridZLine}) {
    if (*lines == nullptr) continue;
    if (sceneManager->hasManualObject((*lines)->getName())) {
      // The parent node is fetched first, since destroying the object detaches it; without this
      // the node made by setGrid would stay behind under the root.
      Ogre::SceneNode* node = (*lines)->getParentSceneNode();
      sceneManager->destroyManualObject(*lines);
      if (node != nullptr) sceneManager->destroySceneNode(node);
    }
    *lines = nullptr;
  }
}

// The names are fixed, so the old lines must go before new ones can be created. The new objects
// start visible: a grid hidden by showGrid has to be hidden again after this call. The number of
// divisions must be above zero, as the step is divided by it.
void PelmoViewer::setGrid(float size, int divisions) {
  destroyGrid();
  const float half = size * 0.5f;
  const float step = size / divisions;
  // Index of the line left out of the plain grid and drawn in colour instead. Size 100 with 10
  // divisions gives step 10 and mid 5, so the coloured lines lie at 5 * 10 - 50 = 0; an odd count
  // has no line at the centre, and 5 divisions give mid 3 and 3 * 20 - 50 = 10.
  const int mid = (divisions + 1) / 2;
  const std::string builtIn = Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME;

  grid = makeLines(sceneManager, "default_grid", "BaseWhiteNoLighting", builtIn);
  for (int i = 0; i <= divisions; ++i) {
    // Skipped so that the white line does not lie in the same place as the coloured one and
    // flicker against it.
    if (i == mid) continue;
    grid->position(-half, 0.0f, i * step - half);
    grid->position(half, 0.0f, i * step - half);
  }
  for (int i = 0; i <= divisions; ++i) {
    if (i == mid) continue;
    grid->position(i * step - half, 0.0f, -half);
    grid->position(i * step - half, 0.0f, half);
  }
  grid->end();

  makeGridMaterial("GridMaterial_RED", Ogre::ColourValue(1.0f, 0.0f, 0.0f));
  makeGridMaterial("GridMaterial_BLUE", Ogre::ColourValue(0.0f, 0.0f, 1.0f));
  const float a = mid * step - half;
  // The coloured lines are separate objects because each has its own material, which is looked up
  // in the group makeGridMaterial put it in.
  gridXLine = makeLines(sceneManager, "default_grid_xline", "GridMaterial_RED", kGridGroup);
  gridXLine->position(-half, 0.0f, a);
  gridXLine->position(half, 0.0f, a);
  gridXLine->end();
  gridZLine = makeLines(sceneManager, "default_grid_zline", "GridMaterial_BLUE", kGridGroup);
  gridZLine->position(a, 0.0f, -half);
  gridZLine->position(a, 0.0f, half);
  gridZLine->end();

  for (Ogre::ManualObject* lines : {grid, gridXLine, gridZLine})
    sceneManager->getRootSceneNode()->createChildSceneNode()->attachObject(lines);
}

void PelmoViewer::showGrid(bool visible) {
  for (Ogre::ManualObject* lines : {grid, gridXLine, gridZLine})
    if (lines != nullptr) lines->setVisible(visible);
}

// Asking one object is enough, since showGrid sets the three alike.
bool PelmoViewer::isGridVisible() const { return grid != nullptr && grid->getVisible(); }

// The masks exist from the end of a successful init to shutdown; without them (a start that
// failed, a viewer shut down) the mask operations do nothing.

void PelmoViewer::enableGateMask(bool enable) {
  if (gateMask == nullptr) return;
  if (enable)
    gateMask->show();
  else
    gateMask->hide();
}

void PelmoViewer::enableSafeActionMask(bool enable) {
  if (safeActionMask == nullptr) return;
  if (enable)
    safeActionMask->show();
  else
    safeActionMask->hide();
}

void PelmoViewer::obscureGateMask(bool obscure) {
  if (gateMask == nullptr) return;
  // The elements are found by name in the overlay manager, so the materials change whether the
  // mask is shown or hidden.
  Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
  for (const char* panel : kPanels)
    overlays.getOverlayElement(panel)->setMaterialName(obscure ? "GateMask/PanelMaterial_Black"
                                                               : "GateMask/PanelMaterial_White");
  for (const char* border : kBorders)
    overlays.getOverlayElement(border)->setMaterialName(
        obscure ? "GateMask/PanelBorderMaterial_Black" : "GateMask/PanelBorderMaterial");
}

// Centres a gate a pixels high and a * r wide, and covers the rest with four panels. In an 800 x
// 600 viewport, a = 400 and r = 1.5 give g = 600, L = 100 and T = 100: the side panels are 100
// wide at x = 0 and x = 700, the others 100 high at y = 0 and y = 500.
void PelmoViewer::updateGateMask(int a, float r) {
  if (gateMask == nullptr) return;
  int width = 0, height = 0;
  getSize(width, height);
  const float W = static_cast<float>(width);
  const float H = static_cast<float>(height);
  const int g = static_cast<int>(a * r);
  const float L = std::floor((W - g) * 0.5f);
  const float T = std::floor((H - a) * 0.5f);
  place("GateMask/Panel_left", 0, 0, L, H);
  // Top and bottom span only the gate's width, because the side panels already take the full
  // height; the panels do not overlap in the corners.
  place("GateMask/Panel_top", L, 0, g, T);
  place("GateMask/Panel_right", L + g, 0, L, H);
  place("GateMask/Panel_bottom", L, a + T, g, T);
  place("GateMask/Panel_border_left", L, T, 1, a);
  place("GateMask/Panel_border_top", L, T, g, 1);
  place("GateMask/Panel_border_right", L + g, T, 1, a);
  place("GateMask/Panel_border_bottom", L, T + a, g, 1);
}

void PelmoViewer::updateGateMask(float, float r) {
  if (gateMask == nullptr || getActiveCamera() == nullptr) return;
  int width = 0, height = 0;
  getSize(width, height);
  // The camera's gate height is a fraction of the viewport height: 0.5 of 600 gives 300 pixels.
  // The cast also selects the int overload; a float here would call this method again without end.
  updateGateMask(static_cast<int>(height * getActiveCamera()->getGateHeight()), r);
}

// Both factors are fractions of the active camera's gate, not of the viewport. With 800 x 600,
// gate height 0.5 and aspect 1.5 the gate is 450 x 300; factors of 0.8 give a 360 x 240 frame at L
// = 220 and T = 180.
void PelmoViewer::updateSafeActionMask(float fw, float fh) {
  if (safeActionMask == nullptr || getActiveCamera() == nullptr) return;
  int width = 0, height = 0;
  getSize(width, height);
  const float gh = getActiveCamera()->getGateHeight() * height;
  const float gw = getActiveCamera()->getGateAspectRatio() * gh;
  const int w = static_cast<int>(gw * fw);
  const int h = static_cast<int>(gh * fh);
  const int L = static_cast<int>((width - w) * 0.5f);
  const int T = static_cast<int>((height - h) * 0.5f);
  place("SafeActionMask/line_left", L, T, 1, h);
  place("SafeActionMask/line_top", L, T, w, 1);
  place("SafeActionMask/line_right", L + w, T, 1, h);
  place("SafeActionMask/line_bottom", L, T + h, w, 1);
}

// The alpha is fixed at 0.5 and getBackgroundColor does not report it.
void PelmoViewer::setBackgroundColor(const Color3& colour) {
  if (viewport != nullptr)
    viewport->setBackgroundColour(Ogre::ColourValue(colour.r, colour.g, colour.b, 0.5f));
}

void PelmoViewer::getBackgroundColor(Color3& out) {
  // Without a viewport the caller's colour keeps its old value, so it should be set beforehand.
  if (viewport == nullptr) return;
  const Ogre::ColourValue& colour = viewport->getBackgroundColour();
  out = Color3(colour.r, colour.g, colour.b);
}

}  // namespace Pelmo
