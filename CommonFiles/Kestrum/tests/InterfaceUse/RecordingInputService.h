#pragma once
// A synthetic-input service for tests: a screen of a chosen size that records every input record
// instead of injecting it, with a pointer that stands where the test puts it ((0, 0) unless
// moved). Installed for the life of the object.
#include <vector>

#include "InterfaceUse/GUIInputService.h"

namespace interfaceusetest {

class RecordingInputService : public GUIInputService {
 public:
  RecordingInputService(int width, int height)
      : m_width(width), m_height(height), m_previous(GUIInputService::SetCurrent(this)) {}
  ~RecordingInputService() override { GUIInputService::SetCurrent(m_previous); }
  // Installed as the current service while it lives: a copy would uninstall it twice.
  VANTOR_NO_COPY_NO_MOVE(RecordingInputService);

  bool SendInput(const GUIInputRecord& record) override {
    records.push_back(record);
    return true;
  }
  void GetScreenSize(int& width, int& height) override {
    width = m_width;
    height = m_height;
  }
  bool GetCursorPos(int& x, int& y) override {
    x = cursorX;
    y = cursorY;
    return true;
  }

  std::vector<GUIInputRecord> records;
  int cursorX = 0;
  int cursorY = 0;

 private:
  int m_width;
  int m_height;
  GUIInputService* m_previous;
};

}  // namespace interfaceusetest
