#pragma once
// The set of faults the reader of task-rule results finds in one result element, one bit each,
// and the text that names them in the reader's report. Raises no numbered message.
#include <cstdint>
#include <string>

#include "CopyPolicy.h"

class TaskError {
 public:
  enum Type : std::uint32_t {
    InvalidTaskState = 0x1,
    InvalidRuleState = 0x2,
    InvalidTask = 0x4,
    InvalidRule = 0x8,
    InvalidConditionType = 0x10,
    InvalidResultType = 0x20,
    EmptyMessageString = 0x40,
    InvalidParentTask = 0x80,
    InvalidIKChain = 0x100,
    InvalidPoiSet = 0x200,
    InvalidDuration = 0x400,
    InvalidPostureId = 0x800,
    InvalidDofChain = 0x1000,
    InvalidObjectConfiguration = 0x2000,
    InvalidBone = 0x4000,
    InvalidMoveableObject = 0x8000,
    InvalidIKNode = 0x10000,
    InvalidPoi = 0x20000,
    InvalidGestureCamera = 0x40000,  // has no text in the report
    InvalidGesture = 0x80000,        // has no text in the report
    WheelchairModelNotLoaded = 0x100000,
    HumanModelNotLoaded = 0x200000
  };

  TaskError() : m_errors(0) {}
  VANTOR_DEFAULT_COPY_AND_MOVE(TaskError);
  ~TaskError() = default;

  void AddError(const Type& type) { m_errors |= type; }
  bool HasErrorOfType(const Type& type) const { return (m_errors & type) != 0; }
  const std::uint32_t& GetErrors() const { return m_errors; }
  // The texts of the set bits in ascending bit order; empty for no error.
  std::string GetErrorStr() const;

 private:
  std::uint32_t m_errors;
};
