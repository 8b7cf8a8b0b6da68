#pragma once
// The multimodal interfaces of a product, read from an interface-list file: one "Interface"
// element per interface ("name": its names separated by " | ") holding "InputModality",
// "OutputModality", "RequiredModality" and "AddressedModality" elements whose "type" names a
// modality by keyword (MTask::ConvertStrToModality).
//
// Ownership: the manager owns its interfaces and destroys them when it is destroyed or reads
// another list; the lists it hands out hold its own pointers. Messages (fatal, through
// ShowError): 0011 (an interface without a name), 0012 (an input modality that names none),
// 0013 (an output or required modality that names none), 0014 (an addressed modality that names
// none).
#include <string>
#include <vector>

#include "CopyPolicy.h"
#include "MInterface.h"

namespace Ravelix {

class MInterfaceManager {
 public:
  MInterfaceManager() = default;
  ~MInterfaceManager();
  // A copy would delete every interface twice.
  VANTOR_NO_COPY_NO_MOVE(MInterfaceManager);

  // Replaces every interface by those of the file; false (and no interfaces) when the file gives
  // no root element; a file that cannot be opened or is not well-formed raises the XML parser's
  // xercesc::SAXParseException (and leaves no interfaces).
  bool ParseXmlFile(const std::string& path);
  // The first interface, in list order, with a name like the text (MInterface::HasNameLike).
  MInterface* GetInterfaceByName(const std::string& text) const;
  // The interfaces, in list order, that address the modality.
  std::vector<MInterface*> GetInterfaceListByAddressedModality(MTask::Modality m) const;
  const std::vector<MInterface*>& GetInterfaceList() const { return m_interfaces; }

 private:
  void destroyInterfaces();

  std::string m_path;
  std::vector<MInterface*> m_interfaces;
};

}  // namespace Ravelix
