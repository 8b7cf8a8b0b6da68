/*
 * Keeps a shader's source and an editable text in step. SetShader copies the source into the text,
 * loading a file changes both, and typed changes reach the shader only through OnApply, which then
 * compiles it and shows the log. The shader is a plain pointer, so it must outlive its use here or
 * be replaced through SetShader.
 */
#include "MaterialEditing/ShaderPanel.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/GraphicsContext>
#include <osg/Shader>
#include <osg/State>

#include "MaterialEditing/ShaderSourcePage.h"
#include "Shell/AskUser.h"
#include "Shell/GraphicsWindowWX.h"
#include "Shell/wxSceneFrame.h"

wxIMPLEMENT_CLASS(ShaderPanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(ShaderPanel, wxPanel)
  EVT_BUTTON(shaderpages::ID_LOAD, ShaderPanel::OnLoadShader)
  EVT_BUTTON(wxID_APPLY, ShaderPanel::OnApply)
wxEND_EVENT_TABLE()
    // clang-format on

    ShaderPanel::ShaderPanel(wxWindow* parent, const wxSize& size)
    : wxPanel() {
  // CreateSourcePage creates the panel's native window as well as its controls, so the base is
  // only default-constructed above.
  const shaderpages::SourceControls controls = shaderpages::CreateSourcePage(
      this, parent, size, _("Shader"), wxSize(200, 200), true, _("Load Shader"), wxEmptyString);
  m_caption = controls.caption;
  m_sourceText = controls.source;
}

void ShaderPanel::SetShader(osg::Shader* shader) {
  m_shader = shader;
  // A null shader detaches the panel but leaves the caption and the text as they were.
  if (!shader) return;
  if (shader->getType() == osg::Shader::VERTEX)
    m_caption->SetLabel(_("Vertex Shader"));
  else if (shader->getType() == osg::Shader::FRAGMENT)
    m_caption->SetLabel(_("Fragment Shader"));
  // ChangeValue, unlike SetValue, sends no text-changed event.
  m_sourceText->ChangeValue(wxString::FromUTF8(shader->getShaderSource()));
}

void ShaderPanel::OnLoadShader(wxCommandEvent&) {
  wxString text;
  if (!shaderpages::ChooseSourceFile(this, _("Choose a fragment program file"), text)) return;
  m_sourceText->ChangeValue(text);
  if (m_shader) m_shader->setShaderSource(std::string(text.mb_str(wxConvLibc)));
}

std::string ShaderPanel::CompileForContext(osg::Shader& shader, osg::GraphicsContext& context) {
  osg::State* state = context.getState();
  // Compiling issues GL calls, which need this context to be current on the calling thread.
  if (!state || !context.makeCurrent()) return std::string();
  shader.compileShader(*state);
  std::string log;
  if (osg::Shader::PerContextShader* compiled = shader.getPCS(*state)) compiled->getInfoLog(log);
  return log;
}

void ShaderPanel::OnApply(wxCommandEvent&) {
  if (!m_shader) return;
  // Setting the source also marks the shader for compiling; without that, compileShader would skip
  // one already compiled for the context.
  m_shader->setShaderSource(m_sourceText->GetValue().utf8_string());
  GraphicsWindowWX* view = g_sceneFrame ? g_sceneFrame->m_graphicsWindow : nullptr;
  // Without a view the new source still stays in the shader; only the compile and the log are left
  // out.
  if (!view) return;
  const std::string log = CompileForContext(*m_shader, *view);
  if (!log.empty())
    TheAskUser().Message(nullptr, wxString::FromUTF8(log), _("Shader Compile Log"),
                         wxOK | wxICON_INFORMATION);
}
