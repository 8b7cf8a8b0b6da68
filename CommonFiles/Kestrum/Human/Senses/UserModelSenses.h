#pragma once
// The vision and hearing sections of the user-model file ("uiModel" > "capabilityModel" >
// "vision" and "hearing"), read into the human's vision and hearing models. The user-model reader
// of the human model calls these with the two elements.
//
// Vision values are percentages (100 = unimpaired, blind-spot count 100 per blob) and are stored
// divided by 100. Hearing thresholds are decibels of attenuation as the hearing model applies
// them (0 normal, negative for a loss), stored unchanged except that exactly -1 (the data set's
// "no value") reads as 0; frequencies in Hz. Unreadable or missing numbers read as 0.
//
// Raises: 0364 (an "eye" whose "leftRight" is neither "left" nor "right").
#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class VisionModel;
class HearingModel;

namespace UserModelSenses {

// Sets the attributes of each "eye" listed (the others keep theirs) and generates the eye's
// scotomas when its blob count is positive.
void ReadVision(xercesc::DOMElement* vision, VisionModel& model);
// Sets both ears' thresholds, bands and resonance frequencies, from "leftEar" and "rightEar" or,
// when the file has no "leftEar" thresholds, from "ear" elements marked "left" or "right".
void ReadHearing(xercesc::DOMElement* hearing, HearingModel& model);

}  // namespace UserModelSenses
