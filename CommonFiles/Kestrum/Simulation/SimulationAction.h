#pragma once
// The records of the interface-use log: one SimulationAction per mouse move, button press and
// release, key press, path recalculation, hard-counted soft failure and task boundary, and the
// summary figures computed from them when the log is written. Plain values; raise no message.
#include <cstdint>
#include <string>

#include "CopyPolicy.h"

struct SimulationAction {
  // 0 mouse move, 1 button press, 2 button release, 3 key press, 4 mouse path recalculated,
  // 5 soft failure counted as hard failure, 6 start of a task, 7 end of a task, 8 a task
  // without events. Other kinds are kept but neither counted nor written.
  enum Kind {
    K_MouseMove = 0,
    K_ButtonPress = 1,
    K_ButtonRelease = 2,
    K_KeyPress = 3,
    K_PathRecalculated = 4,
    K_SoftFailCountedHard = 5,
    K_TaskStart = 6,
    K_TaskEnd = 7,
    K_TaskWithoutEvents = 8
  };
  SimulationAction() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(SimulationAction);

  int kind = K_TaskEnd;
  // Wall-clock milliseconds since 1970-01-01 UTC.
  std::int64_t time = 0;
  int x = 0;
  int y = 0;
  bool valid = false;
  int key = 0;
  // 0 left, 1 right, 2 middle.
  int button = 0;
  // Pixels from the target of a press; -1 when not measured.
  double targetDistance = 0.0;
  std::string ruleId;
  std::string ruleName;
};

// The summary figures of a log; -1 stands for "no data".
struct SimulationEvaluation {
  SimulationEvaluation() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(SimulationEvaluation);

  double meanMouseSpeed = -1.0;
  double mousePressAccuracy = -1.0;
  double mouseReleaseAccuracy = -1.0;
  double mousePressMissRate = -1.0;
  double mouseReleaseMissRate = -1.0;
  double keyboardMissRate = -1.0;
  double keyboardAccuracy = -1.0;
  double meanDistanceFromTarget = -1.0;
};
