/*
 * Creates a pose as zeros or from another pose, and names its node by id.
 */
#include "Scene/ObjectConfiguration.h"

ObjectConfiguration::ObjectConfiguration(unsigned n) : KestrumNode(CT_ObjectConfiguration) {
  if (n == 0) SimLogError("0309");
  m_values.assign(n, 0.0);
}

ObjectConfiguration::ObjectConfiguration(ObjectConfiguration* other)
    : KestrumNode(CT_ObjectConfiguration) {
  // Only id and values carry over.
  if (!other) SimLogError("0310");
  m_id = other->m_id;
  m_values = other->m_values;
}

void ObjectConfiguration::connectPersonal() { SetNodeName(m_id); }
