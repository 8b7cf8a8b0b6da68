#include "Human/Senses/UserModelSenses.h"

#include <string>

#include <xercesc/dom/DOM.hpp>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimXml.h"
#include "Human/Senses/HearingModel.h"
#include "Human/Senses/VisionModel.h"

using xercesc::DOMElement;

namespace {

// The number of the first child element `tag`: its attribute, or its text for an empty attribute
// name; 0 when the child is missing.
double childNumber(DOMElement* parent, const char* tag, const char* attribute = "") {
  DOMElement* child = parent ? SimXml::GetSubElement(parent, tag, 0) : nullptr;
  if (!child) return 0.0;
  const std::string text =
      *attribute ? SimXml::GetElementAttribute(child, attribute) : SimXml::GetElementValue(child);
  return SimXml::ParseDoubleOf(child, attribute, text);
}

// A vision percentage of the first child element `tag` as the model's ratio.
double percent(DOMElement* parent, const char* tag, const char* attribute = "") {
  return childNumber(parent, tag, attribute) / 100.0;
}

void readEye(DOMElement* eyeElement, VisionModel& model) {
  const std::string side = SimXml::GetElementAttribute(eyeElement, "leftRight");
  if (side != "left" && side != "right") KestrumObject::SimLogError("0364");
  const int eye = side == "left" ? 0 : 1;
  const auto range = [&](const char* tag, int minAttribute) {
    model.SetAttribute(eye, minAttribute, percent(eyeElement, tag, "minValue"));
    model.SetAttribute(eye, minAttribute + 1, percent(eyeElement, tag, "maxValue"));
  };
  model.SetAttribute(eye, VisionModel::A_GLARE, percent(eyeElement, "glareSensitivity"));
  model.SetAttribute(eye, VisionModel::A_ACUITY, percent(eyeElement, "visualAcuity"));
  model.SetAttribute(eye, VisionModel::A_CONTRAST, percent(eyeElement, "contrastSensitivity"));
  range("blindSpotArea", VisionModel::A_BLIND_SPOT_AREA_MIN);
  range("blindSpotSize", VisionModel::A_BLIND_SPOT_SIZE_MIN);
  range("blindSpotOpacity", VisionModel::A_BLIND_SPOT_OPACITY_MIN);
  const int count = static_cast<int>(percent(eyeElement, "blindSpotCount"));
  model.SetAttribute(eye, VisionModel::A_BLIND_SPOT_COUNT, count);
  model.SetAttribute(eye, VisionModel::A_SENSITIVITY_SHORT,
                     percent(eyeElement, "spectralSensitivity", "shortValue"));
  model.SetAttribute(eye, VisionModel::A_SENSITIVITY_MIDDLE,
                     percent(eyeElement, "spectralSensitivity", "middleValue"));
  model.SetAttribute(eye, VisionModel::A_SENSITIVITY_LONG,
                     percent(eyeElement, "spectralSensitivity", "longValue"));
  if (count > 0) model.GenerateScotomas(eye);
}

// The number the pattern addresses below the element (the warning for a number that is not finite
// names the element and the pattern).
double patternNumber(DOMElement* element, const std::string& pattern) {
  return SimXml::ParseDoubleOf(element, pattern, SimXml::GetValueFromPattern(element, pattern));
}

// The resonance frequencies of the two ears, from either layout.
void readResonances(DOMElement* hearing, bool earElements, double resonance[2]) {
  resonance[0] = resonance[1] = 0.0;
  if (!earElements) {
    resonance[0] = childNumber(SimXml::GetSubElement(hearing, "leftEar", 0), "resonanceFrequency");
    resonance[1] = childNumber(SimXml::GetSubElement(hearing, "rightEar", 0), "resonanceFrequency");
    return;
  }
  for (unsigned i = 0; i < SimXml::GetNumSubElements(hearing, "ear"); ++i) {
    DOMElement* ear = SimXml::GetSubElement(hearing, "ear", i);
    const int index = SimXml::GetElementAttribute(ear, "leftRight") == "left" ? 0 : 1;
    resonance[index] = childNumber(ear, "resonanceFrequency");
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
      double threshold = patternNumber(hearing, path + "?value");
      if (threshold == -1.0) threshold = 0.0;
      const double frequency = patternNumber(hearing, path + "?frequency");
      model.SetAttribute(ear, k - 1, threshold);
      model.SetBand(ear, k - 1, frequency);
    }
    model.SetAttribute(ear, HearingModel::NUM_BANDS, resonance[ear]);
  }
}

}  // namespace UserModelSenses
