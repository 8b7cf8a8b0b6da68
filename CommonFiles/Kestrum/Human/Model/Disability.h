#pragma once
// One disability declared in a user model: its name, free-text details, its codes of the WHO
// International Classification of Functioning (ICF) in file order, and whether it is
// age-related. A value type; raises no numbered message.
#include <string>
#include <vector>

#include "CopyPolicy.h"

class Disability {
 public:
  // Named; no details, no codes, not age-related.
  explicit Disability(const std::string& name) : m_name(name) {}
  VANTOR_DEFAULT_COPY_AND_MOVE(Disability);

  const std::string& GetName() const { return m_name; }
  const std::string& GetDetails() const { return m_details; }
  void SetDetails(const std::string& details) { m_details = details; }
  bool IsAgeRelated() const { return m_ageRelated; }
  void SetIsAgeRelated(bool ageRelated) { m_ageRelated = ageRelated; }

  void AddICF(const std::string& code) { m_typesICF.push_back(code); }
  unsigned GetNumICF() const { return static_cast<unsigned>(m_typesICF.size()); }
  // Requires index < GetNumICF().
  const std::string& GetICF(const unsigned& index) const { return m_typesICF[index]; }

 private:
  std::string m_name;
  std::string m_details;
  std::vector<std::string> m_typesICF;
  bool m_ageRelated = false;
};
