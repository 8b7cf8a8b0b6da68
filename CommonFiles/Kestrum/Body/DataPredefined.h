#pragma once
// A named pose that lives in the node tree (class type 2): the scenario's predefined poses, which
// task results apply to the human by name and the editor lists and edits. Everything beyond the
// node is the DataConfiguration interface.
//
// The deep copy DataPredefined(&source) stays valid once the source is deleted. A member-wise copy
// starts outside the node tree and shares the source's joints without owning them (as the pose's
// own member-wise copy does): it must not be used once the source is gone.
#include "Body/DataConfiguration.h"
#include "Foundation/KestrumNode.h"

class DataPredefined : public KestrumNode, public DataConfiguration {
 public:
  DataPredefined();
  // A deep copy of the pose.
  explicit DataPredefined(DataConfiguration* pose);
  VANTOR_DEFAULT_COPY_AND_MOVE(DataPredefined);
  ~DataPredefined() override;

 protected:
  // The node takes the pose's name.
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& removed) override;
};
