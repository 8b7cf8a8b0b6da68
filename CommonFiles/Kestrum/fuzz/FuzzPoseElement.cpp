// Fuzz target of the "pose" element: the input's root element is read into a small arm (shoulder,
// elbow, wrist, hand) the way a pose file's poses are read into the human's joints.
#include <memory>

#include "../tests/Body/PoseTestSupport.h"
#include "KestrumFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  kestrumfuzz::Document document(data, size, "pose.xml");
  if (!document.Root()) return 0;
  std::unique_ptr<DataConfiguration> pose(posetest::MakeArm());
  try {
    pose->SetFromXml(document.Root());
    pose->UpdateLocalTransforms();
    pose->UpdateGlobalTransforms();
  } catch (const KestrumFatalError&) {
    // A joint the body lacks, a malformed angle or transform: numbered fatal messages.
  }
  return 0;
}
