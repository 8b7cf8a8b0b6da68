#pragma once
// The modal dialog that asks for the settings of a mesh reduction: how much of the unreduced mesh
// to keep (percent), whether to smooth, and two optional limits (maximum error, maximum edge
// length). It changes nothing itself: after OK the opener turns the values into a simplifier
// with MakeSimplifier and runs it. Built on the opener's stack for one run; every run starts at
// 50 percent with smoothing on and both limits empty. No messages.
#include <wx/dialog.h>
#include <osg/ref_ptr>

#include "CopyPolicy.h"

class wxButton;
class wxCheckBox;
class wxSlider;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;
namespace osgUtil {
class Simplifier;
}

class MeshReducerDlg : public wxDialog {
 public:
  MeshReducerDlg(wxWindow* parent, const wxString& title);
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(MeshReducerDlg);

  // A simplifier set from the dialog's values: sample ratio percent / 100; the maximum error and
  // maximum length from their fields when these begin with a number (the leading number counts),
  // else the simplifier's defaults (no error limit, length 0); smoothing from the check.
  osg::ref_ptr<osgUtil::Simplifier> MakeSimplifier() const;

  wxSlider* GetRatioSlider() const { return m_ratioSlider; }
  wxCheckBox* GetSmoothCheck() const { return m_smoothCheck; }
  wxTextCtrl* GetMaxErrorField() const { return m_maxErrorField; }
  wxTextCtrl* GetMaxLengthField() const { return m_maxLengthField; }

 private:
  void CreateControls();

  wxStaticText* m_title = nullptr;
  wxSlider* m_ratioSlider = nullptr;
  wxStaticText* m_ratioLabel = nullptr;
  wxCheckBox* m_smoothCheck = nullptr;
  wxStaticText* m_errorLabel = nullptr;
  wxTextCtrl* m_maxErrorField = nullptr;
  wxStaticText* m_lengthLabel = nullptr;
  wxTextCtrl* m_maxLengthField = nullptr;
  wxStdDialogButtonSizer* m_buttonSizer = nullptr;
  wxButton* m_okButton = nullptr;
  wxButton* m_cancelButton = nullptr;
};
