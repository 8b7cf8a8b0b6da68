// The material wizard's state sets, one per kind, and their attachment to the target.
#include <osg/BlendFunc>
#include <osg/Drawable>
#include <osg/Geode>
#include <osg/Group>
#include <osg/Material>
#include <osg/Program>
#include <osg/StateSet>
#include <osg/TexEnvCombine>
#include <osg/TexGen>
#include <osg/Texture2D>
#include <osg/TextureCubeMap>
#include <osg/VertexProgram>

#include "MaterialEditing/MaterialWizard.h"
#include "Shell/NodeData.h"

namespace {

// OVERRIDE makes a setting win over state sets further down the graph, so a child's own texture on
// the same unit does not replace the reflection.
constexpr int kOnOverride = osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE;

// The previous colour weighted by the constant alpha plus the texture weighted by the rest.
osg::TexEnvCombine* reflectionCombiner() {
  auto* combine = new osg::TexEnvCombine;
  // INTERPOLATE gives source0 * w + source1 * (1 - w), here with w = 0.95. A previous value of 0.2
  // and a reflection of 1.0 give 0.19 + 0.05 = 0.24.
  combine->setConstantColor(osg::Vec4(0, 0, 0, 0.95f));
  combine->setCombine_RGB(osg::TexEnvCombine::INTERPOLATE);
  combine->setSource0_RGB(osg::TexEnvCombine::PREVIOUS);
  combine->setSource1_RGB(osg::TexEnvCombine::TEXTURE);
  combine->setSource2_RGB(osg::TexEnvCombine::CONSTANT);
  // The weight has to come from the constant's alpha: its red, green and blue are 0, which as
  // weights would leave the texture alone.
  combine->setOperand2_RGB(osg::TexEnvCombine::SRC_ALPHA);
  return combine;
}

// A cube map with a reflection-map coordinate generator on the unit, both ON and OVERRIDE.
osg::TextureCubeMap* addReflectionMap(osg::StateSet& stateSet, unsigned unit) {
  auto* cubeMap = new osg::TextureCubeMap;
  stateSet.setTextureAttributeAndModes(unit, cubeMap, kOnOverride);
  auto* texGen = new osg::TexGen;
  texGen->setMode(osg::TexGen::REFLECTION_MAP);
  stateSet.setTextureAttributeAndModes(unit, texGen, kOnOverride);
  return cubeMap;
}

}  // namespace

void MaterialWizard::BuildStateSet(MaterialKind kind) {
  // These slots are emptied first so that afterwards a non-null one belongs to this kind, which
  // preparePage relies on. Objects of an earlier pass live on only where the scene still holds
  // them.
  m_stateSet = nullptr;
  m_material = nullptr;
  m_texture = nullptr;
  m_cubeMap = nullptr;
  m_combine = nullptr;
  m_program = nullptr;
  if (kind == VertexFragmentProgram) return;
  m_stateSet = new osg::StateSet;
  osg::StateSet& stateSet = *m_stateSet;
  if (kind != ReflectiveTexture) {
    m_material = new osg::Material;
    if (kind == Glass) m_material->setTransparency(osg::Material::FRONT_AND_BACK, 0.5f);
    stateSet.setAttributeAndModes(m_material.get(), osg::StateAttribute::ON);
  }
  if (kind == SimpleTexture || kind == ReflectiveTexture) {
    m_texture = new osg::Texture2D;
    stateSet.setTextureAttributeAndModes(0, m_texture.get(), osg::StateAttribute::ON);
  }
  // The condition covers both comparisons before the ?. ReflectiveTexture has its image on unit 0,
  // so its reflection moves to unit 1; CubeMap and ReflectivePigment have no image and use unit 0.
  const unsigned reflectionUnit = kind == CubeMap || kind == ReflectivePigment ? 0 : 1;
  if (kind == CubeMap || kind == ReflectivePigment || kind == ReflectiveTexture || kind == Glass)
    m_cubeMap = addReflectionMap(stateSet, reflectionUnit);
  if (kind == ReflectivePigment || kind == ReflectiveTexture) {
    m_combine = reflectionCombiner();
    // The combiner must share the cube map's unit. PREVIOUS is then the lit colour on unit 0, or
    // the result of the image texture on unit 1.
    stateSet.setTextureAttributeAndModes(reflectionUnit, m_combine.get(), kOnOverride);
  }
  if (kind == Glass) {
    // setAttribute sets the blend function without switching blending on, hence the separate
    // GL_BLEND mode. The transparent bin draws the object after the opaque ones, so there is
    // something behind it to blend with.
    stateSet.setAttribute(
        new osg::BlendFunc(osg::BlendFunc::SRC_ALPHA, osg::BlendFunc::ONE_MINUS_SRC_ALPHA));
    stateSet.setMode(GL_BLEND, osg::StateAttribute::ON);
    stateSet.setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
  }
  if (kind == GlslShader) {
    // The program goes into the state set empty; addShadersFromPages fills it when the run
    // finishes.
    m_program = new osg::Program;
    stateSet.setAttributeAndModes(m_program.get(), kOnOverride);
  }
}

bool MaterialWizard::AttachStateSet() {
  if (!m_stateSet || !m_target) return false;
  // A record with a drawable gets the state set there and its node is not touched. In either place
  // it replaces the state set that was there.
  if (m_target->m_drawable) {
    m_target->m_drawable->setStateSet(m_stateSet.get());
    return true;
  }
  osg::Node* node = m_target->m_node;
  if (node && (node->asGeode() || node->asGroup())) {
    node->setStateSet(m_stateSet.get());
    return true;
  }
  return false;
}
