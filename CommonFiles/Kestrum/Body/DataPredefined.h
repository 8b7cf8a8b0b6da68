#pragma once
// A named pose that lives in the node tree (class type 2): the scenario's predefined poses, which
// task results apply to the human by name and the editor lists and edits. Everything beyond the
// node is the DataConfiguration interface.
//
// A node of the tree, neither copied nor moved; its deep copy DataPredefined(&source) stays valid
// once the source is deleted.
#include "Body/DataConfiguration.h"
#include "Foundation/KestrumNode.h"

class DataPredefined : public KestrumNode, public DataConfiguration {
 public:
  DataPredefined();
  // A deep copy of the pose.
  explicit DataPredefined(DataConfiguration* pose);
  VANTOR_NO_COPY_NO_MOVE(DataPredefined);
  ~DataPredefined() override;

 protected:
  // The node takes the pose's name.
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& removed) override;
};
