/*
 * Builds interface objects from an XML list and finds them by name or by addressed modality. For
 * each interface, ParseXmlFile walks a table pairing an element name with an error code and an
 * adding method, so the four kinds of modality share one loop. The lookups scan the list in file
 * order and return pointers that the next read invalidates.
 */
#include "MInterfaceManager.h"

#include <memory>

#include <xercesc/dom/DOM.hpp>

#include "MultimodalMessages.h"
#include "XmlFileScope.h"

namespace Ravelix {
namespace {

// The modality elements of an interface, read in this order, with the error code of a "type"
// that names no modality and the list the modality goes to.
struct ModalityElement {
  const char* name;
  const char* code;
  // The MInterface method that stores the modality, called on the interface being built.
  void (MInterface::*add)(MTask::Modality);
};
const ModalityElement kModalityElements[] = {
    {"InputModality", "0012", &MInterface::AddInputModality},
    {"OutputModality", "0013", &MInterface::AddOutputModality},
    {"RequiredModality", "0013", &MInterface::AddRequiredModality},
    {"AddressedModality", "0014", &MInterface::AddAddressedModality}};

}  // namespace

MInterfaceManager::~MInterfaceManager() { destroyInterfaces(); }

void MInterfaceManager::destroyInterfaces() {
  for (MInterface* interface : m_interfaces) delete interface;
  // Without this, the destructor would delete the same pointers again after a read that ended
  // early.
  m_interfaces.clear();
}

bool MInterfaceManager::ParseXmlFile(const std::string& path) {
  destroyInterfaces();
  m_path = path;
  XmlFileScope xml;
  XmlTools::DOMElement* root = xml.ReadRootRaising(path);
  if (!root) return false;
  // Counted from 1, so that message 0011 can point to a nameless interface by its position.
  unsigned number = 0;
  for (XmlTools::DOMElement* element : GetSubElements(root, "Interface")) {
    ++number;
    const std::string names = XmlTools::GetElementAttribute(element, "name");
    if (names.empty())
      ShowError("0011: interface " + std::to_string(number) + " of the list has no name");
    // Held by a unique_ptr until its modalities are read, so an exception on the way does not leak
    // it.
    auto interface = std::make_unique<MInterface>(names);
    for (const ModalityElement& kind : kModalityElements) {
      for (XmlTools::DOMElement* modalityElement : GetSubElements(element, kind.name)) {
        const std::string type = XmlTools::GetElementAttribute(modalityElement, "type");
        const MTask::Modality modality = MTask::ConvertStrToModality(type);
        // Checked before the add, which itself would accept NoModality like any other value.
        if (modality == MTask::NoModality)
          ShowError(std::string(kind.code) + ": the " + kind.name + " \"" + type +
                    "\" of interface \"" + interface->GetName() + "\" names no modality");
        ((*interface).*(kind.add))(modality);
      }
    }
    m_interfaces.push_back(interface.release());
  }
  return true;
}

MInterface* MInterfaceManager::GetInterfaceByName(const std::string& text) const {
  for (MInterface* interface : m_interfaces)
    if (interface->HasNameLike(text)) return interface;
  return nullptr;
}

std::vector<MInterface*> MInterfaceManager::GetInterfaceListByAddressedModality(
    MTask::Modality m) const {
  std::vector<MInterface*> found;
  for (MInterface* interface : m_interfaces)
    if (interface->HasAddressedModality(m)) found.push_back(interface);
  return found;
}

}  // namespace Ravelix
