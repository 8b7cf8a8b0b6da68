// Fuzz target of the reach envelope's motion log reader: the input is read as a "Log3D" log,
// aligned, drawn and written as a point file.
#include <osg/MatrixTransform>

#include "KestrumFuzzSupport.h"
#include "Motion/ReachEnvelop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  vantor::fuzz::InputFile file(data, size, "reach.log3d");
  vantor::fuzz::InputFile points(nullptr, 0, "reach.points");
  ReachEnvelop envelope("fuzz");
  envelope.ParseFile_Log3D(file.Path(), true);
  envelope.PerformAlignment();
  envelope.CreateDrawing(osg::Vec4d(1.0, 0.0, 0.0, 1.0));
  envelope.PrintToFile(points.Path());
  return 0;
}
