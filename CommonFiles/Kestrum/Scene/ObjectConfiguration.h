#pragma once
// A pose of a mechanism: one value per dof of a dof chain (radians for rotational dofs, metres
// for translational ones), named by its id in the chain's configuration pool.
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

class ObjectConfiguration : public KestrumNode, public KestrumObject {
 public:
  // n zero values and an empty id; n = 0 is the fatal error "0309".
  explicit ObjectConfiguration(unsigned n);
  // A copy of other with values of its own; null is the fatal error "0310".
  explicit ObjectConfiguration(ObjectConfiguration* other);
  // Member-wise: the copy has values of its own and starts outside the node tree.
  VANTOR_DEFAULT_COPY_AND_MOVE(ObjectConfiguration);
  ~ObjectConfiguration() override = default;

  std::string GetId() { return m_id; }
  void SetId(std::string id) { m_id = id; }
  unsigned GetNumValues() { return static_cast<unsigned>(m_values.size()); }
  // i below the number of values.
  double GetValue(unsigned i) { return m_values[i]; }
  void SetValue(unsigned i, double value) { m_values[i] = value; }
  double* GetStateVectorPtr() { return m_values.data(); }

 protected:
  // The node name := the id.
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override {}
  void informRemovalOf(KestrumNode*& node) override {}

 private:
  std::string m_id;
  std::vector<double> m_values;
};
