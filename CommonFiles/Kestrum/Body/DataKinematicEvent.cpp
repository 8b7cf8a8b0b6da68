#include "Body/DataKinematicEvent.h"

#include "Body/DataKinematicEventTarget.h"
#include "Foundation/KestrumObject.h"

DataKinematicEvent::DataKinematicEvent(const Type& type) : m_type(type) {
  for (void*& data : m_data) data = nullptr;
}

void DataKinematicEvent::SetData(const unsigned& index, void* data) {
  if (index < kNumData) m_data[index] = data;
}

void DataKinematicEvent::Act() {
  DataKinematicEventTarget* target = static_cast<DataKinematicEventTarget*>(m_data[0]);
  switch (m_type) {
    case SetFlag:
      if (!target) KestrumObject::SimLogError("0704");
      target->SetEventFlag(true);
      break;
    case ClearFlag:
      if (!target) KestrumObject::SimLogError("0705");
      target->SetEventFlag(false);
      break;
    default:
      break;
  }
}
