/*
 * Loads the task models named in a list file into one vector per application area and answers
 * lookups on them. ParseXmlFile empties the vectors first, then reads and appends the listed
 * models one by one, so a read that an exception ends leaves the earlier ones in place.
 * SearchModel filters what GetModels returns and so relies on its range check.
 */
#include "MInteractionModelManager.h"

#include <memory>

#include <xercesc/dom/DOM.hpp>

#include "MultimodalMessages.h"
#include "XmlFileScope.h"

namespace Ravelix {
namespace {

// The folder of the list file: the text before its last '/' (or, without any, its last '\\');
// a bare file name lies in the current folder.
std::string listDirectory(const std::string& path) {
  // A '/' wins over a later '\\'. For "/list.xml" the cut is 0 and the folder "", which
  // ParseXmlFile still joins to "/" plus the file name.
  std::string::size_type cut = path.rfind('/');
  if (cut == std::string::npos) cut = path.rfind('\\');
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

}  // namespace

MInteractionModelManager::~MInteractionModelManager() { destroyModels(); }

void MInteractionModelManager::destroyModels() {
  // The vectors are emptied as well as their models deleted, since the next read or the destructor
  // goes over them again.
  for (std::vector<MInteractionModel*>& models : m_models) {
    for (MInteractionModel* model : models) delete model;
    models.clear();
  }
}

bool MInteractionModelManager::ParseXmlFile(const std::string& path) {
  destroyModels();
  m_path = path;
  const std::string folder = listDirectory(path);
  XmlFileScope xml;
  XmlTools::DOMElement* root = xml.ReadRootRaising(path);
  if (!root) return false;
  for (XmlTools::DOMElement* areaElement : GetSubElements(root, "ApplicationArea")) {
    const std::string type = XmlTools::GetElementAttribute(areaElement, "type");
    const MInteractionModel::ApplicationArea area =
        MInteractionModel::ConvertStrToApplicationArea(type);
    if (area == MInteractionModel::NullArea)
      ShowError("0004: unknown application area \"" + type + "\" in the model list");
    for (XmlTools::DOMElement* modelElement : GetSubElements(areaElement, "Model")) {
      // The unique_ptr frees the model if reading its file throws; the vector takes ownership
      // afterwards.
      auto model = std::make_unique<MInteractionModel>();
      model->ParseFromUsiFile(folder + "/" + XmlTools::GetElementAttribute(modelElement, "file"));
      model->SetApplicationArea(area);
      m_models[area].push_back(model.release());
    }
  }
  return true;
}

const std::vector<MInteractionModel*>& MInteractionModelManager::GetModels(
    MInteractionModel::ApplicationArea area) const {
  // Static, so that the returned reference outlives the call.
  static const std::vector<MInteractionModel*> none;
  return area >= 0 && area < MInteractionModel::NumApplicationAreas ? m_models[area] : none;
}

std::vector<MInteractionModel*> MInteractionModelManager::SearchModel(
    const std::string& text, MInteractionModel::ApplicationArea area) const {
  // An empty text matches every model of the area, as find then gives 0.
  const std::string lowered = XmlTools::ConvertToLowercase(text);
  std::vector<MInteractionModel*> found;
  for (MInteractionModel* model : GetModels(area))
    if (XmlTools::ConvertToLowercase(model->GetStrName()).find(lowered) != std::string::npos)
      found.push_back(model);
  return found;
}

}  // namespace Ravelix
