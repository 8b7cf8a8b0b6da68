#pragma once
// Modal message boxes. Without a GUI toolkit the text goes to standard error and the call returns
// at once; a GUI program installs a presenter that shows a real dialog.
#include <functional>
#include <string>

namespace platform {

enum class MessageIcon { Information, Warning, Error };

using MessagePresenter =
    std::function<void(const std::string& caption, const std::string& text, MessageIcon icon)>;

// Shows the message and returns once it has been acknowledged.
void ShowMessageBox(const std::string& caption, const std::string& text, MessageIcon icon);

// Installs a presenter (an empty one restores the console presenter); returns the previous one.
MessagePresenter SetMessagePresenter(MessagePresenter presenter);

}  // namespace platform
