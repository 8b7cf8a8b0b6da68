#include "MessageBox/MessageBox.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex g_mutex;
MessagePresenter g_presenter;

const char* iconText(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return "";
    case MessageIcon::Warning:
      return "warning: ";
    case MessageIcon::Error:
      return "error: ";
  }
  return "";
}

void consolePresenter(const std::string& caption, const std::string& text, MessageIcon icon) {
  std::fprintf(stderr, "[%s] %s%s\n", caption.c_str(), iconText(icon), text.c_str());
  std::fflush(stderr);
}

}  // namespace

void ShowMessageBox(const std::string& caption, const std::string& text, MessageIcon icon) {
  MessagePresenter presenter;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    presenter = g_presenter;
  }
  if (presenter)
    presenter(caption, text, icon);
  else
    consolePresenter(caption, text, icon);
}

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::swap(g_presenter, presenter);
  return presenter;
}

}  // namespace platform
