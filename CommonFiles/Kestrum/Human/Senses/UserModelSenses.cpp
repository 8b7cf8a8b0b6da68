#include "Human/Senses/UserModelSenses.h"

#include <string>

#include <xercesc/dom/DOM.hpp>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimXml.h"
#include "Human/Senses/HearingModel.h"
#include "Human/Senses/VisionModel.h"

using xercesc::DOMElement;

namespace {

// The text of the first child element `tag`; empty when there is none.
std::string childText(DOMElement* parent, const char* tag) {
  DOMElement* child = parent ? SimXml::GetSubElement(parent, tag, 0) : nullptr;
  return child ? SimXml::GetElementValue(child) : std::string();
}

// The attribute of the first child element `tag`; empty when there is none.
std::string childAttribute(DOMElement* parent, const char* tag, const char* attribute) {
  return SimXml::GetElementAttribute(SimXml::GetSubElement(parent, tag, 0), attribute);
}

// A vision percentage as the model's ratio.
double percent(const std::string& text) { return SimXml::ParseDoubleParameterComma(text); }

void readEye(DOMElement* eyeElement, VisionModel& model) {
  const std::string side = SimXml::GetElementAttribute(eyeElement, "leftRight");
  if (side != "left" && side != "right") KestrumObject::SimLogError("0364");
  const int eye = side == "left" ? 0 : 1;
  const auto range = [&](const char* tag, int minAttribute) {
    model.SetAttribute(eye, minAttribute, percent(childAttribute(eyeElement, tag, "minValue")));
    model.SetAttribute(eye, minAttribute + 1, percent(childAttribute(eyeElement, tag, "maxValue")));
  };
  model.SetAttribute(eye, VisionModel::A_GLARE, percent(childText(eyeElement, "glareSensitivity")));
  model.SetAttribute(eye, VisionModel::A_ACUITY, percent(childText(eyeElement, "visualAcuity")));
  model.SetAttribute(eye, VisionModel::A_CONTRAST,
                     percent(childText(eyeElement, "contrastSensitivity")));
  range("blindSpotArea", VisionModel::A_BLIND_SPOT_AREA_MIN);
  range("blindSpotSize", VisionModel::A_BLIND_SPOT_SIZE_MIN);
  range("blindSpotOpacity", VisionModel::A_BLIND_SPOT_OPACITY_MIN);
  const int count = static_cast<int>(percent(childText(eyeElement, "blindSpotCount")));
  model.SetAttribute(eye, VisionModel::A_BLIND_SPOT_COUNT, count);
  model.SetAttribute(eye, VisionModel::A_SENSITIVITY_SHORT,
                     percent(childAttribute(eyeElement, "spectralSensitivity", "shortValue")));
  model.SetAttribute(eye, VisionModel::A_SENSITIVITY_MIDDLE,
                     percent(childAttribute(eyeElement, "spectralSensitivity", "middleValue")));
  model.SetAttribute(eye, VisionModel::A_SENSITIVITY_LONG,
                     percent(childAttribute(eyeElement, "spectralSensitivity", "longValue")));
  if (count > 0) model.GenerateScotomas(eye);
}

// The resonance frequencies of the two ears, from either layout.
void readResonances(DOMElement* hearing, bool earElements, double resonance[2]) {
  resonance[0] = resonance[1] = 0.0;
  if (!earElements) {
    resonance[0] = SimXml::ParseDoubleParameter(
        childText(SimXml::GetSubElement(hearing, "leftEar", 0), "resonanceFrequency"));
    resonance[1] = SimXml::ParseDoubleParameter(
        childText(SimXml::GetSubElement(hearing, "rightEar", 0), "resonanceFrequency"));
    return;
  }
  for (unsigned i = 0; i < SimXml::GetNumSubElements(hearing, "ear"); ++i) {
    DOMElement* ear = SimXml::GetSubElement(hearing, "ear", i);
    const int index = SimXml::GetElementAttribute(ear, "leftRight") == "left" ? 0 : 1;
    resonance[index] = SimXml::ParseDoubleParameter(childText(ear, "resonanceFrequency"));
  }
}

}  // namespace

namespace UserModelSenses {

void ReadVision(DOMElement* vision, VisionModel& model) {
  if (!vision) return;
  for (unsigned i = 0; i < SimXml::GetNumSubElements(vision, "eye"); ++i)
    readEye(SimXml::GetSubElement(vision, "eye", i), model);
}

void ReadHearing(DOMElement* hearing, HearingModel& model) {
  if (!hearing) return;
  const bool earElements =
      SimXml::GetValueFromPattern(hearing, "leftEar/hearingThreshold1?value") == "INVALID_ELEMENT";
  double resonance[2];
  readResonances(hearing, earElements, resonance);
  for (int ear = 0; ear < 2; ++ear) {
    std::string element;
    if (earElements)
      element = ear == 0 ? "ear?leftRight=left" : "ear?leftRight=right";
    else
      element = ear == 0 ? "leftEar" : "rightEar";
    for (int k = 1; k <= HearingModel::NUM_BANDS; ++k) {
      const std::string path = element + "/hearingThreshold" + std::to_string(k);
      // The thresholds are the filter's attenuations as they stand (negative for a loss); -1
      // marks a threshold the file leaves open.
      double threshold =
          SimXml::ParseDoubleParameter(SimXml::GetValueFromPattern(hearing, path + "?value"));
      if (threshold == -1.0) threshold = 0.0;
      const double frequency =
          SimXml::ParseDoubleParameter(SimXml::GetValueFromPattern(hearing, path + "?frequency"));
      model.SetAttribute(ear, k - 1, threshold);
      model.SetBand(ear, k - 1, frequency);
    }
    model.SetAttribute(ear, HearingModel::NUM_BANDS, resonance[ear]);
  }
}

}  // namespace UserModelSenses
