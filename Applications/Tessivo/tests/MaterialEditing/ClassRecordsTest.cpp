// The run-time class records of the material panels, the shader pages and the material wizard.
#include <wx/panel.h>
#include <wx/wizard.h>

#include "ClassRecords.h"
#include "MaterialEditing/CFragmentShaderDlg.h"
#include "MaterialEditing/CVertexProgramDlg.h"
#include "MaterialEditing/CVertexShaderDlg.h"
#include "MaterialEditing/CubeMapPanel.h"
#include "MaterialEditing/MaterialEditorPanel.h"
#include "MaterialEditing/MaterialWizard.h"
#include "MaterialEditing/ShaderPanel.h"
#include "MaterialEditing/StateSetPanel.h"
#include "MaterialEditing/Texture3DPanel.h"
#include "MaterialEditing/TextureEditPanel.h"
#include "MaterialEditing/UniformPanel.h"

namespace tessivotest {
namespace {

TEST(MaterialClassRecords, EveryPanelAndTheWizardHaveTheirOwn) {
  ExpectClassRecords(
      {
          {wxCLASSINFO(MaterialEditorPanel), "MaterialEditorPanel", "wxPanel", true},
          {wxCLASSINFO(TextureEditPanel), "TextureEditPanel", "wxPanel", false},
          {wxCLASSINFO(CubeMapPanel), "CubeMapPanel", "wxPanel", false},
          {wxCLASSINFO(Texture3DPanel), "Texture3DPanel", "wxPanel", false},
          {wxCLASSINFO(ShaderPanel), "ShaderPanel", "wxPanel", false},
          {wxCLASSINFO(CVertexProgramDlg), "CVertexProgramDlg", "wxPanel", false},
          {wxCLASSINFO(CVertexShaderDlg), "CVertexShaderDlg", "wxPanel", false},
          {wxCLASSINFO(CFragmentShaderDlg), "CFragmentShaderDlg", "wxPanel", false},
          {wxCLASSINFO(StateSetPanel), "StateSetPanel", "wxPanel", false},
          {wxCLASSINFO(UniformPanel), "UniformPanel", "wxPanel", false},
      },
      wxCLASSINFO(wxPanel));
  ExpectClassRecords({{wxCLASSINFO(MaterialWizard), "MaterialWizard", "wxWizard", false}},
                     wxCLASSINFO(wxWizard));
}

}  // namespace
}  // namespace tessivotest
