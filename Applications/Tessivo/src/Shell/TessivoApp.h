#pragma once
// The editor application Brivant-3D: it names the editor's settings store, creates the one main
// frame, reads the command line and loads what it names through the frame, then shows the frame.
// The toolkit owns the application object; the frame is owned by the toolkit's window tree.
// Modal messages of the simulation core (its fatal box) go through the editor's asker.
//
// Settings: "/StateSetPath" (text, default "StateSets"), the state-set library folder.
#include "CopyPolicy.h"

#include <wx/app.h>

class wxSceneFrame;

class TheApp : public wxApp {
 public:
  // Switches the toolkit's assertions off, as a release program does.
  TheApp();
  // A copy would share the application's place as wxTheApp and its main frame.
  VANTOR_NO_COPY_NO_MOVE(TheApp);

  // The start-up; false (after logging a command-line error) ends the program before the event
  // loop.
  bool OnInit() override;

  // Ends the simulation while the libraries it draws with are still alive; left to the process's
  // exit, its clean-up can meet a text library already torn down and wait forever.
  int OnExit() override;

  wxSceneFrame* GetFrame() const { return m_frame; }

 private:
  // The frame's icon from "icon1.ico" in the working folder; without a readable one the editor
  // starts without an icon and logs why.
  void setIcon();
  void endSimulation();

  wxSceneFrame* m_frame = nullptr;
};

// The state-set library folder from the settings; an empty or missing value becomes "StateSets"
// and is written back. Fills and returns the text given.
wxString& GetStateSetPath(wxString& path);
