#pragma once
// The property panel of one shader of a GLSL program: its source in an editable text, "Load
// Shader" to read a source file into it, and "Apply", which hands the text to the shader,
// compiles it for the 3-D view's GL context and shows the compiler's log in a "Shader Compile
// Log" box when the log is not empty. The material wizard's fragment-program page holds one that
// is never given a shader: its buttons then only keep the text. The shader is not owned. A child
// window of the property window or of a wizard page, owned by the toolkit's window tree. No
// numbered messages.
#include <string>

#include <wx/panel.h>

#include "CopyPolicy.h"

namespace osg {
class GraphicsContext;
class Shader;
}  // namespace osg
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;

class ShaderPanel : public wxPanel {
 public:
  ShaderPanel(wxWindow* parent, const wxSize& size);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(ShaderPanel);

  // Keeps the shader, captions the panel by the shader's type (a type other than vertex or
  // fragment keeps the caption) and shows its source.
  void SetShader(osg::Shader* shader);
  osg::Shader* GetShader() const { return m_shader; }

  // Compiles the shader for the context (made current first); the compiler's log, empty when it
  // had nothing to say or the context cannot be used.
  static std::string CompileForContext(osg::Shader& shader, osg::GraphicsContext& context);

  wxTextCtrl* GetSourceText() const { return m_sourceText; }
  wxStaticText* GetCaption() const { return m_caption; }

  void OnLoadShader(wxCommandEvent& event);
  void OnApply(wxCommandEvent& event);

 private:
  wxTextCtrl* m_sourceText = nullptr;
  wxStaticText* m_caption = nullptr;
  osg::Shader* m_shader = nullptr;

  wxDECLARE_CLASS(ShaderPanel);
  wxDECLARE_EVENT_TABLE();
};
