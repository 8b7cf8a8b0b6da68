#pragma once
// The disabilities of the virtual user, read from the "disabilityModel" part of a user-model file
// and kept in file order for hosts and reports; nothing in the simulation changes its behaviour
// by them.
//
// Ownership: the model owns its disabilities and deletes them with itself; a copy is deep.
// Numbered messages of ParseFromVirtualUserModelFile and ParseFromUserModelRoot: fatal "0636" (no
// root element), "0637" (a root other than "uiModel"), "0638" (a disability without a name); the
// warning "Could not find Disability Model element!".
#include <string>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

#include "Foundation/KestrumObject.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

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
  // The same from the root element of the file already parsed (null where it could not be).
  void ParseFromUserModelRoot(xercesc::DOMElement* root, const std::string& file);

 private:
  void clear();
  // The disabilities under the file's root element.
  void readRoot(xercesc::DOMElement* root);

  std::vector<Disability*> m_disabilities;
};
