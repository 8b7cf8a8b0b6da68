#pragma once
// A small action of a timed motion: a sequence acts its pre-events on every update while it runs
// and its post-events once when it reached its target. A type-0 event sets the flag of the
// object in data slot 0, a type-1 event clears it; other types do nothing. Slot 0 holds a
// DataKinematicEventTarget* (stored as void*); slots 1 to 4 are kept for the creator.
//
// Ownership: the event owns none of its data; the sequences that hold an event do not own it.
//
// Fatal numbered messages: Act "0704" (type 0) or "0705" (type 1) when slot 0 is empty.
#include "CopyPolicy.h"

class DataKinematicEvent {
 public:
  // A fixed underlying type: an event read or built with a number that names no type (which
  // does nothing) holds that number without undefined behaviour.
  enum Type : int {
    SetFlag = 0,   // sets the flag of the object in slot 0
    ClearFlag = 1  // clears it
  };
  static const unsigned kNumData = 5;

  VANTOR_DEFAULT_COPY_AND_MOVE(DataKinematicEvent);

  explicit DataKinematicEvent(const Type& type);
  ~DataKinematicEvent() = default;

  // Stores the pointer in slot index (0 to 4); other indices are ignored.
  void SetData(const unsigned& index, void* data);
  void* GetData(const unsigned& index) const { return index < kNumData ? m_data[index] : nullptr; }
  const Type& GetType() const { return m_type; }

  void Act();

 private:
  Type m_type;
  void* m_data[kNumData];
};
