#pragma once
// The key tables of simulated typing on a US keyboard layout: which virtual keys type a
// character, which character a set of pressed virtual keys gives, which single keys are editing
// keys, the names under which keys and mouse buttons appear in the interface-use log, and the X
// key-symbol name of each virtual key that the synthetic-input layer presses.
//
// Virtual keys are the desktop's virtual-key codes (16 Shift, 13 Return, 65..90 the letters, ...),
// in which interface-use scenarios describe their input. Pure functions; raises no message.
#include <string>
#include <vector>

class GUIKeyMap {
 public:
  // Editing operations of a single editing key; see GetEditOperation.
  enum EditOperation {
    EO_None = -1,
    EO_Backspace = 0,
    EO_Delete = 1,
    EO_CursorRight = 2,
    EO_CursorLeft = 3,
    EO_Home = 4,
    EO_End = 5,
    EO_Clear = 6
  };

  GUIKeyMap() = delete;

  // The virtual keys that type the character, modifiers first: Return, Escape, blank and digits
  // alone, a capital letter as Shift then the letter's key, a small letter as its letter's key;
  // {0} for any other character.
  static std::vector<int> fromCharToVK(int ch);
  // The character that the keys pressed together give, or "" (no keys, Shift alone, a key
  // outside the table). With one key Shift is off; with more, Shift is on when any key is 16 and
  // the last key that is not 16 counts.
  static std::string getCharFromVK(const std::vector<int>& keys);
  // The editing operation of exactly one pressed editing key (Backspace, Delete, Right, Left,
  // Home, End, Clear); EO_None for anything else, including several keys. This lookup is the
  // results' editing-key test (no isModifierKey of their own): a result keeps its answer as its
  // edit operation.
  static EditOperation GetEditOperation(const std::vector<int>& keys);
  // The key's name in the log: the parameter truncated to a character c, named from the table
  // for c in 32..47 ("SPACE", "PGUP", ..., "END", ..., "HELP"), otherwise the character itself.
  static std::string GetKeyName(int parameter);
  // "Left", "Right" or "Middle" for the synthetic-input button flags of that button (down 2, 8,
  // 32; up 4, 16, 64); "" for any other value.
  static std::string GetMouseButtonName(int flags);
  // The X key-symbol name ("a", "5", "Return", "Shift_L", "KP_3", "F5") of a virtual key; "" for
  // a key without one.
  static std::string GetKeySymbolName(int virtualKey);
};
