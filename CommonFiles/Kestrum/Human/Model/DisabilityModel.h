#pragma once
// The disabilities of the virtual user, read from the "disabilityModel" part of a user-model file
// and kept in file order for hosts and reports; nothing in the simulation changes its behaviour
// by them.
//
// Ownership: the model owns its disabilities and deletes them with itself; a copy is deep.
// Numbered messages of ParseFromVirtualUserModelFile: fatal "0636" (no root element), "0637" (a
// root other than "uiModel"), "0638" (a disability without a name); the warning "Could not find
// Disability Model element!".
#include <string>
#include <vector>

#include "Foundation/KestrumObject.h"

class Disability;

class DisabilityModel : public KestrumObject {
 public:
  DisabilityModel() = default;
  DisabilityModel(const DisabilityModel& other);
  DisabilityModel& operator=(const DisabilityModel& other);
  DisabilityModel(DisabilityModel&&) = delete;
  DisabilityModel& operator=(DisabilityModel&&) = delete;
  ~DisabilityModel();

  unsigned GetNumDisabilities() const { return static_cast<unsigned>(m_disabilities.size()); }
  // Requires index < GetNumDisabilities().
  Disability* GetDisability(const unsigned& index) const { return m_disabilities[index]; }

  // Appends the disabilities of the user-model file to those already held.
  void ParseFromVirtualUserModelFile(const char* path);

 private:
  void clear();

  std::vector<Disability*> m_disabilities;
};
