// The shader panel in the running editor (software GL on a private display): captions by shader
// type, loading a source file, compiling through the 3-D view's context with the compiler's log
// shown only when there is one; and the wizard's vertex-program page writing into its program.
#include <fstream>

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/Shader>
#include <osg/VertexProgram>

#include "EditorSession.h"
#include "MaterialEditing/CFragmentShaderDlg.h"
#include "MaterialEditing/CVertexProgramDlg.h"
#include "MaterialEditing/ShaderPanel.h"
#include "PanelHost.h"
#include "Shell/CObjectPropWnd.h"
#include "TestSupport.h"

namespace tessivotest {
namespace {

void Click(wxWindow* panel, int id) { Send(panel->FindWindow(id), wxEVT_BUTTON); }

std::string WriteLines(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(ShaderPanel, CompilesInTheViewsContextAndShowsTheLogOnlyWhenThereIsOne) {
  // A mended source compiles without the log of the broken one, also when the GL library's disk
  // cache knows the mended source from an earlier run.
  unsetenv("MESA_SHADER_CACHE_DISABLE");
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  ShaderPanel* panel = editor.Frame()->m_propWnd->GetShaderPanel();
  osg::ref_ptr<osg::Shader> vertex =
      new osg::Shader(osg::Shader::VERTEX, "// vertex \xc3\xa9\nvoid main() {}\n");
  osg::ref_ptr<osg::Shader> fragment = new osg::Shader(osg::Shader::FRAGMENT);
  osg::ref_ptr<osg::Shader> geometry = new osg::Shader(osg::Shader::GEOMETRY, "// geometry");

  editor.Frame()->m_propWnd->ShowShader(vertex.get());
  EXPECT_EQ(panel->GetCaption()->GetLabel(), "Vertex Shader");
  EXPECT_EQ(panel->GetSourceText()->GetValue(), wxString::FromUTF8(vertex->getShaderSource()));
  editor.Frame()->m_propWnd->ShowShader(fragment.get());
  EXPECT_EQ(panel->GetCaption()->GetLabel(), "Fragment Shader");
  EXPECT_EQ(panel->GetSourceText()->GetValue(), "");
  editor.Frame()->m_propWnd->ShowShader(geometry.get());
  EXPECT_EQ(panel->GetCaption()->GetLabel(), "Fragment Shader");
  EXPECT_EQ(panel->GetSourceText()->GetValue(), "// geometry");

  // A source that compiles cleanly shows nothing; a UTF-8 comment reaches the shader intact.
  panel->SetShader(fragment.get());
  panel->GetSourceText()->ChangeValue(
      wxString::FromUTF8("// \xc3\xa9\nvoid main() { gl_FragColor = vec4(1.0); }\n"));
  Click(panel, wxID_APPLY);
  EXPECT_TRUE(editor.Asker().Questions().empty()) << editor.Asker().Messages().front();
  EXPECT_EQ(fragment->getShaderSource(),
            "// \xc3\xa9\nvoid main() { gl_FragColor = vec4(1.0); }\n");

  // A syntax error: one box with the compiler's text; the shader keeps the new source.
  const std::string broken = "void main() { gl_FragColor = vec4(1.0) }\n";
  panel->GetSourceText()->ChangeValue(broken);
  Click(panel, wxID_APPLY);
  ASSERT_EQ(editor.Asker().Questions().size(), 1u);
  const ScriptedAskUser::Question& box = editor.Asker().Questions().front();
  EXPECT_EQ(box.caption, "Shader Compile Log");
  EXPECT_NE(box.text.find("rror"), std::string::npos) << box.text;
  EXPECT_EQ(fragment->getShaderSource(), broken);

  // Mending the error compiles cleanly again.
  panel->GetSourceText()->ChangeValue("void main() { gl_FragColor = vec4(0.5); }\n");
  Click(panel, wxID_APPLY);
  EXPECT_EQ(editor.Asker().Questions().size(), 1u)
      << ::testing::PrintToString(editor.Asker().Messages());
}

TEST(ShaderPanel, LoadingAFileEndsEveryLineWithALineFeedAndCancelChangesNothing) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new ShaderPanel(host.Frame(), wxSize(400, 300));
  osg::ref_ptr<osg::Shader> vertex = new osg::Shader(osg::Shader::VERTEX, "old");
  panel->SetShader(vertex.get());
  vantor::test::ScopedWorkDir work;
  const std::string file = WriteLines(work.File("abc.vert"), "a\r\nb\nc");
  host.Asker().AnswerFiles({file, ""});
  Click(panel, 10002);
  EXPECT_EQ(panel->GetSourceText()->GetValue(), "a\nb\nc\n");
  EXPECT_EQ(vertex->getShaderSource(), "a\nb\nc\n");
  // The dialog asks for a fragment program whatever the shader's type.
  EXPECT_EQ(host.Asker().Questions().back().text, "Choose a fragment program file");
  Click(panel, 10002);
  EXPECT_EQ(vertex->getShaderSource(), "a\nb\nc\n");
  EXPECT_EQ(host.Asker().Questions().size(), 2u);
}

TEST(ShaderPanel, WithoutAnObjectTheButtonsOnlyKeepTheText) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* shaderPanel = new ShaderPanel(host.Frame(), wxSize(400, 300));
  auto* programPage = new CVertexProgramDlg(host.Frame(), wxSize(400, 300));
  vantor::test::ScopedWorkDir work;
  const std::string file = WriteLines(work.File("program.vp"), "!!ARBvp1.0\nEND");
  host.Asker().AnswerFiles({file, file});
  Click(shaderPanel, 10002);
  Click(shaderPanel, wxID_APPLY);
  EXPECT_EQ(shaderPanel->GetSourceText()->GetValue(), "!!ARBvp1.0\nEND\n");
  Click(programPage, 10002);
  Click(programPage, wxID_APPLY);
  EXPECT_EQ(programPage->GetSourceText()->GetValue(), "!!ARBvp1.0\nEND\n");
  EXPECT_TRUE(host.Asker().Messages().empty());

  // With a program, loading and Apply write its text.
  osg::ref_ptr<osg::VertexProgram> program = new osg::VertexProgram;
  programPage->m_vertexProgram = program.get();
  host.Asker().AnswerFiles({file});
  Click(programPage, 10002);
  EXPECT_EQ(program->getVertexProgram(), "!!ARBvp1.0\nEND\n");
  EXPECT_EQ(host.Asker().Questions().back().text, "Choose a vertex program file");
  programPage->GetSourceText()->ChangeValue("!!ARBvp1.0\nMOV result.position, vertex.position;\n");
  Click(programPage, wxID_APPLY);
  EXPECT_EQ(program->getVertexProgram(), "!!ARBvp1.0\nMOV result.position, vertex.position;\n");

  // The fragment-shader page loads into its own text.
  auto* fragmentPage = new CFragmentShaderDlg(host.Frame(), wxSize(400, 300));
  host.Asker().AnswerFiles({file});
  Click(fragmentPage, 10002);
  EXPECT_EQ(fragmentPage->GetSourceText()->GetValue(), "!!ARBvp1.0\nEND\n");
}

}  // namespace
}  // namespace tessivotest
