#pragma once
// The task interaction models of a host, grouped by application area, read from a model-list
// file: an "ApplicationArea" element per area ("type" is the area's key, any letter case) with
// one "Model" element per task-model file ("file", relative to the list file's folder). Each
// listed model is read at once. A list or a listed model file that cannot be opened or is not
// well-formed raises the XML parser's xercesc::SAXParseException out of ParseXmlFile, which ends
// the whole read (the models read so far are kept until the next read).
//
// Ownership: the manager owns every model and destroys them when it is destroyed or reads
// another list. Messages (fatal, through ShowError): 0004 (an area key that names no area) and
// whatever the task-model reader raises (MInteractionModel).
#include <string>
#include <vector>

#include "CopyPolicy.h"
#include "MInteractionModel.h"

namespace Ravelix {

class MInteractionModelManager {
 public:
  MInteractionModelManager() = default;
  ~MInteractionModelManager();
  // A copy would delete every model twice.
  VANTOR_NO_COPY_NO_MOVE(MInteractionModelManager);

  // Replaces every model by those of the list; false (and no models) when the list file gives no
  // root element; raises the parser's exception for a file that cannot be opened or read.
  bool ParseXmlFile(const std::string& path);
  // The models of an area (0 to 5), in list order; an empty list for any other value.
  const std::vector<MInteractionModel*>& GetModels(MInteractionModel::ApplicationArea area) const;
  // The models of the area, in list order, whose name contains the text; both are compared in
  // lower case.
  std::vector<MInteractionModel*> SearchModel(const std::string& text,
                                              MInteractionModel::ApplicationArea area) const;

 private:
  void destroyModels();

  std::string m_path;
  std::vector<MInteractionModel*> m_models[MInteractionModel::NumApplicationAreas];
};

}  // namespace Ravelix
