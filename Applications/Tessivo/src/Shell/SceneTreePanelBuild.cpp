// The scene tree's items: which nodes are listed, with which text, icon and record.
#include <string>

#include <wx/treectrl.h>
#include <osg/AnimationPath>
#include <osg/Billboard>
#include <osg/Camera>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LOD>
#include <osg/LightSource>
#include <osg/Material>
#include <osg/BlendFunc>
#include <osg/PagedLOD>
#include <osg/Program>
#include <osg/Sequence>
#include <osg/Switch>
#include <osg/Texture2D>
#include <osg/Transform>
#include <osgFX/BumpMapping>

#include "Foundation/KestrumNode.h"
#include "Scene/MoveableObject.h"
#include "Scene/StaticObject.h"
#include "Shell/GraphicsWindowWX.h"
#include "Shell/NodeData.h"
#include "Shell/ObjectDragger.h"
#include "Shell/PickModeHandler.h"
#include "Shell/SceneTreePanel.h"

namespace {

// Groups whose contents the tree never lists.
bool isHiddenGroup(const std::string& name) {
  // Both names are compared exactly, case and asterisks included: "*SelectionBox*" is a literal
  // name here, not a pattern.
  return name == "HumanModel" || name == "*SelectionBox*";
}

// A geode named "Box" gives "Geode: Box"; an unnamed group gives "Group: " with nothing after the
// space.
wxString nodeItemText(const osg::Node* node) {
  return wxString(node->className()) + ": " + wxString::FromUTF8(node->getName());
}

// The record goes on the heap because the tree control takes ownership of item data on insertion
// and deletes it together with the item.
NodeData* nodeRecord(osg::Node* node) {
  NodeData* data = new NodeData;
  data->m_node = node;
  return data;
}

}  // namespace

// An image index of -1 for the selected state makes the toolkit keep showing the normal image, so
// `selectedImage` only decides whether the selected icon is named explicitly. The tree owns `data`
// from here on.
wxTreeItemId SceneTreePanel::appendItem(const wxTreeItemId& parent, const wxString& text,
                                        int image, NodeData* data, bool selectedImage) {
  return m_tree->AppendItem(parent, text, image, selectedImage ? image : -1, data);
}

// With `asObject`, a node known to the node map shows the name of its model object, and the record
// carries that object besides the node. An unmapped node, or one whose object is neither moveable
// nor static, keeps the class-and-name text. The icon is the caller's choice either way.
wxTreeItemId SceneTreePanel::appendNodeItem(const wxTreeItemId& parent, osg::Node* node, int image,
                                            bool asObject) {
  NodeData* data = nodeRecord(node);
  wxString text = nodeItemText(node);
  if (asObject) {
    if (KestrumNode* object = m_nodeMap->GetCoreNode(node)) {
      if (MoveableObject* moveable = object->AsMoveableObject()) {
        text = "Moveable Object: " + wxString::FromUTF8(moveable->GetName());
        data->m_moveableObject = moveable;
      } else if (StaticObject* fixed = object->AsStaticObject()) {
        text = "Static Object: " + wxString::FromUTF8(fixed->GetName());
        data->m_staticObject = fixed;
      }
    }
  }
  return appendItem(parent, text, image, data);
}

// The model object outranks the node's class, so a transform that stands for a static object gets
// the static icon. The moveable test comes first, in the same order as in appendNodeItem.
int SceneTreePanel::GetNodeIcon(osg::Node* node) const {
  if (KestrumNode* object = m_nodeMap->GetCoreNode(node)) {
    if (object->AsMoveableObject()) return IconMoveableObject;
    if (object->AsStaticObject()) return IconStaticObject;
  }
  return node->asTransform() ? IconTransform : IconGroup;
}

// Throws every item away and walks the scene graph again from its root. Item ids and NodeData
// pointers kept by a caller are dangling afterwards; whoever needs the old selection must remember
// the node or object instead.
void SceneTreePanel::RebuildTree() {
  if (m_view) m_view->GetObjectDragger().Detach();
  m_tree->DeleteAllItems();
  // The remembered id names an item that was just deleted, so it is reset before anything can use
  // it.
  m_currentItem = wxTreeItemId();
  // AddLightItems counts up from here; without the reset each rebuild would add the same lights
  // again.
  m_lightCount = 0;
  if (!m_sceneRoot) return;
  // The invalid parent id makes this item the tree's root, which is why it has to be the first one
  // appended after the deletion.
  const wxTreeItemId root =
      appendItem(wxTreeItemId(), nodeItemText(m_sceneRoot.get()), IconGroup,
                 nodeRecord(m_sceneRoot.get()), false);
  osg::Group* group = m_sceneRoot->asGroup();
  // AddGroupChildren lists the group's own state set too, so the second branch serves just the
  // roots that do not go there: a node that is no group, or the human model, whose children stay
  // out.
  if (group && group->getName() != "HumanModel")
    AddGroupChildren(group, root);
  else if (m_sceneRoot->getStateSet())
    AddStateSetBranch(root, m_sceneRoot->getStateSet());
  m_tree->SelectItem(root);
  m_tree->Expand(root);
  // Sorting waits until the whole tree is filled. It orders items by their text, so an item's
  // place among its siblings says nothing about the child index in the scene graph; the record is
  // the link back.
  SortItems(root);
  // In pick mode 0, which the frame's camera-only command sets, the dragger stays detached after a
  // rebuild.
  if (m_view && m_view->GetPickHandler() && m_view->GetPickHandler()->GetMode() != 0)
    m_view->GetObjectDragger().Attach(nullptr);
}

void SceneTreePanel::SortItems(const wxTreeItemId& item) {
  // Iterative over siblings, recursive into children: every list of children ends up sorted.
  for (wxTreeItemId current = item; current.IsOk(); current = m_tree->GetNextSibling(current)) {
    // Sorting must come before GetFirstChild. With children "b", "a", a first child taken earlier
    // would be "b"; after the sort it stands last, and the sibling walk from it would miss "a".
    m_tree->SortChildren(current);
    wxTreeItemIdValue cookie;
    const wxTreeItemId child = m_tree->GetFirstChild(current, cookie);
    if (child.IsOk()) SortItems(child);
  }
}

// Fills an item that already exists: first the group's state set, then the textures of a
// bump-mapping effect, then one item per listed child, each filled by the method for its kind.
// Transforms and cameras continue in AddTransformChildren, which comes back here for other groups,
// so the two methods recurse through each other.
void SceneTreePanel::AddGroupChildren(osg::Group* group, const wxTreeItemId& parent) {
  // The loop below filters children by name before it descends; this test covers groups handed in
  // directly, such as the root, a refilled item or a child met by AddTransformChildren.
  if (isHiddenGroup(group->getName())) return;
  if (group->getStateSet()) AddStateSetBranch(parent, group->getStateSet());
  if (osgFX::BumpMapping* bump = dynamic_cast<osgFX::BumpMapping*>(group)) {
    // The effect keeps its override textures as members of its own, outside the group's state set,
    // so AddStateSetBranch would not show them. Either may be null and is then left out.
    const std::pair<osg::Texture2D*, const char*> textures[] = {
        {bump->getOverrideDiffuseTexture(), ": Diffuse"},
        {bump->getOverrideNormalMapTexture(), ": Normal Map"}};
    for (const auto& texture : textures) {
      if (!texture.first) continue;
      NodeData* data = new NodeData;
      data->m_stateAttribute = texture.first;
      appendItem(parent, wxString(texture.first->className()) + texture.second, IconTexture, data,
                 false);
    }
  }
  const unsigned count = group->getNumChildren();
  for (unsigned i = 0; i < count; ++i) {
    osg::Node* child = group->getChild(i);
    const std::string& name = child->getName();
    if (isHiddenGroup(name)) continue;
    // The order of these tests matters, since the first match wins. A camera is also a transform,
    // a PagedLOD is also an LOD, and the kinds above the last group test are groups themselves;
    // moving a base class up would hide the kinds derived from it.
    if (osg::LightSource* light = dynamic_cast<osg::LightSource*>(child)) {
      // A light source shows its light but not the nodes below it, because AddLightItems does not
      // walk children.
      AddLightItems(appendNodeItem(parent, child, IconLight, false), light);
    } else if (osg::Camera* camera = child->asCamera()) {
      AddTransformChildren(camera, appendNodeItem(parent, child, IconCamera, false));
    } else if (child->asTransform()) {
      AddTransformChildren(child->asGroup(),
                           appendNodeItem(parent, child, GetNodeIcon(child), false));
    } else if (osg::Sequence* sequence = dynamic_cast<osg::Sequence*>(child)) {
      AddGroupChildren(sequence, appendNodeItem(parent, child, IconSequence, false));
    } else if (osg::Switch* sw = child->asSwitch()) {
      // A switch named "scene_switch" gets no item of its own: its contents appear directly under
      // `parent`, as if the switch were not there. An empty one adds nothing, not even its state
      // set.
      if (name != "scene_switch")
        AddGroupChildren(sw, appendNodeItem(parent, child, IconSwitch, false));
      else if (sw->getNumChildren() > 0)
        AddGroupChildren(sw, parent);
    } else if (osg::PagedLOD* paged = dynamic_cast<osg::PagedLOD*>(child)) {
      AddGroupChildren(paged, appendNodeItem(parent, child, IconPagedLOD, false));
    } else if (osg::LOD* lod = dynamic_cast<osg::LOD*>(child)) {
      AddGroupChildren(lod, appendNodeItem(parent, child, IconLOD, false));
    } else if (osg::Geode* geode = child->asGeode()) {
      // Geodes (billboards too) are groups of drawables in the scene-graph library: leaves here.
      const int image = dynamic_cast<osg::Billboard*>(child) ? IconBillboard : IconGeode;
      AddGeodeItems(appendNodeItem(parent, child, image, false), geode);
    } else if (osg::Group* inner = child->asGroup()) {
      // An unnamed group is dropped here together with everything below it, whereas
      // AddTransformChildren lists unnamed groups.
      if (name != "SceneModel_sceneModelRoot" && name != "HumanModel" && !name.empty())
        AddGroupChildren(inner, appendNodeItem(parent, child, GetNodeIcon(child), false));
    } else {
      // A node of no kind tested above becomes a leaf without an icon.
      appendNodeItem(parent, child, IconNone, false);
    }
  }
}

// The counterpart of AddGroupChildren for the contents of transforms and cameras. It adds an item
// for an animation path and lets child transforms and groups appear as model objects. A child that
// matches none of the tests gets no item, as there is no final catch-all.
void SceneTreePanel::AddTransformChildren(osg::Group* transform, const wxTreeItemId& parent) {
  if (isHiddenGroup(transform->getName())) return;
  if (transform->getStateSet()) AddStateSetBranch(parent, transform->getStateSet());
  // Only the callback set directly on the transform is looked at, not callbacks nested behind it.
  // The cast of a null callback gives null, so a transform without one adds nothing.
  if (osg::AnimationPathCallback* path =
          dynamic_cast<osg::AnimationPathCallback*>(transform->getUpdateCallback())) {
    NodeData* data = new NodeData;
    data->m_animationPath = path;
    appendItem(parent, "AnimationPath", IconAnimationPath, data);
  }
  const unsigned count = transform->getNumChildren();
  for (unsigned i = 0; i < count; ++i) {
    osg::Node* child = transform->getChild(i);
    const std::string& name = child->getName();
    // A "*SelectionBox*" group is not skipped at this point: it gets an item, which stays empty
    // because the method that would fill it returns on that name.
    if (name == "HumanModel") continue;
    if (child->asTransform()) {
      AddTransformChildren(child->asGroup(),
                           appendNodeItem(parent, child, GetNodeIcon(child), true));
    } else if (osg::Switch* sw = child->asSwitch()) {
      if (name != "scene_switch")
        AddGroupChildren(sw, appendNodeItem(parent, child, IconSwitch, false));
      else if (sw->getNumChildren() > 0)
        AddGroupChildren(sw, parent);
    } else if (osg::Sequence* sequence = dynamic_cast<osg::Sequence*>(child)) {
      AddGroupChildren(sequence, appendNodeItem(parent, child, IconSequence, false));
    } else if (osg::PagedLOD* paged = dynamic_cast<osg::PagedLOD*>(child)) {
      AddGroupChildren(paged, appendNodeItem(parent, child, IconPagedLOD, false));
    } else if (osg::LOD* lod = dynamic_cast<osg::LOD*>(child)) {
      AddGroupChildren(lod, appendNodeItem(parent, child, IconLOD, false));
    } else if (osg::Geode* geode = child->asGeode()) {
      AddGeodeItems(appendNodeItem(parent, child, IconGeode, false), geode);
    } else if (osg::Group* inner = child->asGroup()) {
      AddGroupChildren(inner, appendNodeItem(parent, child, GetNodeIcon(child), true));
    }
  }
}

// The branch item is made first because the attributes, uniforms and textures are appended beneath
// it. Callers test the state set for null beforehand; it is dereferenced here unchecked.
void SceneTreePanel::AddStateSetBranch(const wxTreeItemId& parent, osg::StateSet* stateSet) {
  NodeData* data = new NodeData;
  data->m_stateSet = stateSet;
  const wxTreeItemId item =
      appendItem(parent, "StateSet:  " + wxString::FromUTF8(stateSet->getName()), IconStateSet,
                 data);
  AddStateSetItems(stateSet, item);
}

void SceneTreePanel::AddStateSetItems(osg::StateSet* stateSet, const wxTreeItemId& item) {
  // Returns the new item's id so that the caller can hang children under it, as for the shaders,
  // or complete its record, as for the textures.
  auto attributeItem = [&](osg::StateAttribute* attribute, const wxString& text, int image,
                           bool selectedImage = true) {
    NodeData* data = new NodeData;
    data->m_stateAttribute = attribute;
    return appendItem(item, text, image, data, selectedImage);
  };
  if (osg::StateAttribute* material = stateSet->getAttribute(osg::StateAttribute::MATERIAL))
    attributeItem(material, "Color", IconColor);
  if (osg::StateAttribute* blend = stateSet->getAttribute(osg::StateAttribute::BLENDFUNC))
    attributeItem(blend, "Blend Function", IconColor);
  // Each list entry maps a name to a pair of the uniform and its override value; `second.first` is
  // the uniform.
  for (const auto& entry : stateSet->getUniformList()) {
    NodeData* data = new NodeData;
    data->m_uniform = entry.second.first.get();
    appendItem(item, "Uniform:  " + wxString::FromUTF8(entry.second.first->getName()),
               IconUniform, data);
  }
  if (osg::Program* program =
          dynamic_cast<osg::Program*>(stateSet->getAttribute(osg::StateAttribute::PROGRAM))) {
    const wxTreeItemId programItem = attributeItem(program, "GLSL Program", IconProgram);
    for (unsigned i = 0; i < program->getNumShaders(); ++i) {
      osg::Shader* shader = program->getShader(i);
      const osg::Shader::Type type = shader->getType();
      // A program with a vertex, a geometry and a fragment shader gets two children. The position
      // below the program item is therefore no shader index; the shader is reached through the
      // record.
      if (type != osg::Shader::VERTEX && type != osg::Shader::FRAGMENT) continue;
      NodeData* data = new NodeData;
      data->m_shader = shader;
      appendItem(programItem, type == osg::Shader::VERTEX ? "Vertex Shader" : "Fragment Shader",
                 IconShader, data);
    }
  }
  const osg::StateSet::TextureAttributeList& units = stateSet->getTextureAttributeList();
  // The outer list is indexed by texture unit, the inner map holds all attributes of that unit.
  // Something like a TexEnv thus gets a texture icon as well, with its bare class name as text,
  // while a 2D texture reads "Texture2D:  " followed by its image file, if it has an image.
  for (const osg::StateSet::AttributeList& unit : units) {
    for (const auto& entry : unit) {
      osg::StateAttribute* attribute = entry.second.first.get();
      wxString text = attribute->className();
      if (osg::Texture2D* texture = dynamic_cast<osg::Texture2D*>(attribute)) {
        text += ":  ";
        if (texture->getImage()) text += wxString::FromUTF8(texture->getImage()->getFileName());
      }
      const wxTreeItemId textureItem = attributeItem(attribute, text, IconTexture, false);
      // A texture's record also names the state set it hangs in. The cast holds because
      // attributeItem has just attached a NodeData to this item.
      static_cast<NodeData*>(m_tree->GetItemData(textureItem))->m_ownerStateSet = stateSet;
    }
  }
}

void SceneTreePanel::AddGeodeItems(const wxTreeItemId& item, osg::Geode* geode) {
  if (geode->getStateSet()) AddStateSetBranch(item, geode->getStateSet());
  for (unsigned i = 0; i < geode->getNumDrawables(); ++i) {
    osg::Drawable* drawable = geode->getDrawable(i);
    NodeData* data = new NodeData;
    // A drawable that is no geometry gets an empty record rather than none: code may read the
    // record of the item, but finds no object in it, and RefillItem leaves such an item as it is.
    if (!drawable->asGeometry()) {
      appendItem(item, drawable->className(), IconNone, data);
      continue;
    }
    data->m_drawable = drawable;
    AddGeometryItems(appendItem(item, drawable->className(), IconGeometry, data), drawable);
  }
}

// Also called by RefillItem with the drawable of a record, so the geometry test is repeated here
// after the state set has been listed.
void SceneTreePanel::AddGeometryItems(const wxTreeItemId& item, osg::Drawable* drawable) {
  if (drawable->getStateSet()) AddStateSetBranch(item, drawable->getStateSet());
  osg::Geometry* geometry = drawable->asGeometry();
  if (!geometry) return;
  // Numbered by array slot: two slots give "Texture Coordinates: 0" and "Texture Coordinates: 1".
  // These items and the normals carry empty records.
  for (unsigned i = 0; i < geometry->getNumTexCoordArrays(); ++i)
    appendItem(item, wxString::Format("Texture Coordinates: %i", static_cast<int>(i)),
               IconTexCoord, new NodeData);
  if (geometry->getNormalArray()) appendItem(item, "Normals", IconNormal, new NodeData);
}

// Adds the light below the item of its source, with class name and light number run together:
// number 2 gives "Light2". A source without a light adds nothing and is not counted.
void SceneTreePanel::AddLightItems(const wxTreeItemId& item, osg::LightSource* source) {
  osg::Light* light = source->getLight();
  if (!light) return;
  NodeData* data = new NodeData;
  data->m_stateAttribute = light;
  appendItem(item, wxString(light->className()) + wxString::Format("%i", light->getLightNum()),
             IconLight, data);
  ++m_lightCount;
}

// Fills one item again from its own record, without rebuilding the tree. It only appends and does
// not sort, so children still present would appear twice. An item without a record is left alone.
void SceneTreePanel::RefillItem(const wxTreeItemId& item) {
  const NodeData* data = static_cast<const NodeData*>(m_tree->GetItemData(item));
  if (!data) return;
  osg::Geode* geode = data->m_node ? data->m_node->asGeode() : nullptr;
  // A geode may answer asGroup as well, so it is excluded here; otherwise the group branch would
  // take it and list its drawables as plain nodes instead of through AddGeodeItems.
  osg::Group* group = data->m_node && !geode ? data->m_node->asGroup() : nullptr;
  if (group && group->getName() != "HumanModel")
    AddGroupChildren(group, item);
  else if (data->m_drawable)
    AddGeometryItems(item, data->m_drawable);
  else if (geode)
    AddGeodeItems(item, geode);
  else if (data->m_stateSet)
    AddStateSetBranch(item, data->m_stateSet);
}
