#pragma once
// One multimodal interface of a product: its names (the first as written, all of them lowered,
// for the lookup by name) and four modality lists: what it takes as input, what it gives as
// output, what it requires from its user and which of the user's modalities it addresses. Each
// list keeps the order of adding and holds a modality once. A value type; raises no message.
#include <string>
#include <vector>

#include "CopyPolicy.h"
#include "MTask.h"

namespace Ravelix {

class MInterface {
 public:
  // names: one or more names separated by " | "; the first, as written, is the name.
  explicit MInterface(const std::string& names);
  VANTOR_DEFAULT_COPY_AND_MOVE(MInterface);

  const std::string& GetName() const { return m_name; }
  // True when the lowered text equals one of the lowered names exactly.
  bool HasNameLike(const std::string& text) const;

  // Each Add appends the modality unless the list holds it already.
  void AddInputModality(MTask::Modality m) { addOnce(m_input, m); }
  void AddOutputModality(MTask::Modality m) { addOnce(m_output, m); }
  void AddRequiredModality(MTask::Modality m) { addOnce(m_required, m); }
  void AddAddressedModality(MTask::Modality m) { addOnce(m_addressed, m); }
  bool HasInputModality(MTask::Modality m) const { return holds(m_input, m); }
  bool HasOutputModality(MTask::Modality m) const { return holds(m_output, m); }
  bool HasRequiredModality(MTask::Modality m) const { return holds(m_required, m); }
  bool HasAddressedModality(MTask::Modality m) const { return holds(m_addressed, m); }

  // Counts and entries; an index must be below its count.
  unsigned GetNumInputModalities() const { return count(m_input); }
  unsigned GetNumOutputModalities() const { return count(m_output); }
  unsigned GetNumRequiredModalities() const { return count(m_required); }
  unsigned GetNumAddressedModalities() const { return count(m_addressed); }
  MTask::Modality GetInputModality(unsigned i) const { return m_input[i]; }
  MTask::Modality GetOutputModality(unsigned i) const { return m_output[i]; }
  MTask::Modality GetRequiredModality(unsigned i) const { return m_required[i]; }
  MTask::Modality GetAddressedModality(unsigned i) const { return m_addressed[i]; }

 private:
  typedef std::vector<MTask::Modality> Modalities;
  static void addOnce(Modalities& list, MTask::Modality m);
  static bool holds(const Modalities& list, MTask::Modality m);
  static unsigned count(const Modalities& list) { return static_cast<unsigned>(list.size()); }

  std::string m_name;
  std::vector<std::string> m_names;
  Modalities m_input;
  Modalities m_output;
  Modalities m_required;
  Modalities m_addressed;
};

}  // namespace Ravelix
