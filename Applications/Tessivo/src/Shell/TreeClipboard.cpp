#include "Shell/TreeClipboard.h"

#include "Shell/NodeData.h"

void TreeClipboard::Set(const NodeData& data) {
  // ref_ptr assignment takes the new reference before it releases the old one.
  m_node = data.m_node;
  m_drawable = data.m_drawable;
  m_stateSet = data.m_stateSet;
  m_stateAttribute = data.m_stateAttribute;
  m_shader = data.m_shader;
  m_uniform = data.m_uniform;
  m_animationPath = data.m_animationPath;
}

bool TreeClipboard::HoldsSomething() const {
  return m_node || m_drawable || m_stateSet || m_stateAttribute || m_shader || m_uniform ||
         m_animationPath;
}
