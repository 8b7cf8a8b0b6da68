// Fuzz target of the user model's vision and hearing sections ("uiModel" > "capabilityModel" >
// "vision" / "hearing"), read into fresh vision and hearing models as the senses tool does.
#include "Human/Senses/HearingModel.h"
#include "Human/Senses/UserModelSenses.h"
#include "Human/Senses/VisionModel.h"
#include "KestrumFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  kestrumfuzz::Document document(data, size, "user.usi");
  if (!document.Root()) return 0;
  xercesc::DOMElement* capabilities = SimXml::GetSubElement(document.Root(), "capabilityModel", 0);
  if (!capabilities) return 0;
  VisionModel vision;
  HearingModel hearing;
  try {
    UserModelSenses::ReadVision(SimXml::GetSubElement(capabilities, "vision", 0), vision);
    UserModelSenses::ReadHearing(SimXml::GetSubElement(capabilities, "hearing", 0), hearing);
  } catch (const KestrumFatalError&) {
    // 0364 and the other numbered messages of malformed sections.
  }
  return 0;
}
