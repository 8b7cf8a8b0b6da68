#pragma once
// Runs an editor step whose fatal numbered messages must not end the editor: the message is shown
// in a box through the editor's asker instead, and the editor goes on with its unsaved work.
#include <functional>

class wxWindow;

// True when the step ended normally; false when it raised a fatal message, which was shown.
bool KeepEditorOnFatal(wxWindow* parent, const std::function<void()>& step);
