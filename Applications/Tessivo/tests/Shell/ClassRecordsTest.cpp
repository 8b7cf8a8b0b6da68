// The main frame's run-time class record.
#include <wx/frame.h>

#include "ClassRecords.h"
#include "Shell/wxSceneFrame.h"

namespace tessivotest {
namespace {

TEST(ShellClassRecords, TheMainFrameHasItsOwn) {
  ExpectClassRecords({{wxCLASSINFO(wxSceneFrame), "wxSceneFrame", "wxFrame", false}},
                     wxCLASSINFO(wxFrame));
}

}  // namespace
}  // namespace tessivotest
