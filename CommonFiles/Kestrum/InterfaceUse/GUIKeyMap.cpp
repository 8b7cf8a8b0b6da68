#include "InterfaceUse/GUIKeyMap.h"

namespace {

const int kShift = 16;

// Characters of the digit keys 0..9 with Shift held.
const char* const kShiftedDigits[10] = {")", "!", "@", "#", "$", "%", "^", "&", "*", "("};

// Log names of the characters 32..47.
const char* const kKeyNames[16] = {"SPACE",   "PGUP",   "PGDOWN", "END",    "HOME",  "LEFT",
                                   "UP",      "RIGHT",  "DOWN",   "SELECT", "PRINT", "EXECUTE",
                                   "PRTSCRN", "INSERT", "DELETE", "HELP"};

struct KeySymbol {
  int virtualKey;
  const char* name;
};

// Virtual keys outside the letter, digit, number-pad and function-key ranges.
const KeySymbol kKeySymbols[] = {
    {8, "BackSpace"},    {9, "Tab"},           {12, "Clear"},      {13, "Return"},
    {16, "Shift_L"},     {17, "Control_L"},    {18, "Alt_L"},      {19, "Pause"},
    {20, "Caps_Lock"},   {27, "Escape"},       {32, "space"},      {33, "Prior"},
    {34, "Next"},        {35, "End"},          {36, "Home"},       {37, "Left"},
    {38, "Up"},          {39, "Right"},        {40, "Down"},       {41, "Select"},
    {42, "Print"},       {43, "Execute"},      {44, "Print"},      {45, "Insert"},
    {46, "Delete"},      {47, "Help"},         {91, "Super_L"},    {92, "Super_R"},
    {93, "Menu"},        {106, "KP_Multiply"}, {107, "KP_Add"},    {109, "KP_Subtract"},
    {110, "KP_Decimal"}, {111, "KP_Divide"},   {144, "Num_Lock"},  {145, "Scroll_Lock"},
    {160, "Shift_L"},    {161, "Shift_R"},     {162, "Control_L"}, {163, "Control_R"},
    {164, "Alt_L"},      {165, "Alt_R"}};

}  // namespace

std::vector<int> GUIKeyMap::fromCharToVK(int ch) {
  if (ch == 13 || ch == 27 || ch == 32 || (ch >= '0' && ch <= '9')) return {ch};
  if (ch >= 'A' && ch <= 'Z') return {kShift, ch};
  if (ch >= 'a' && ch <= 'z') return {ch - 32};
  return {0};
}

std::string GUIKeyMap::getCharFromVK(const std::vector<int>& keys) {
  if (keys.empty()) return "";
  bool shift = false;
  int key = keys[0];
  if (keys.size() > 1) {
    key = -1;
    for (int k : keys) {
      if (k == kShift) {
        shift = true;
      } else {
        key = k;
      }
    }
  }
  if (key == 32) return " ";
  if (key >= '0' && key <= '9') {
    return shift ? kShiftedDigits[key - '0'] : std::string(1, static_cast<char>(key));
  }
  if (key >= 'A' && key <= 'Z') {
    return std::string(1, static_cast<char>(shift ? key : key + 32));
  }
  if (key >= 96 && key <= 105) return std::string(1, static_cast<char>('0' + key - 96));
  return "";
}

GUIKeyMap::EditOperation GUIKeyMap::GetEditOperation(const std::vector<int>& keys) {
  if (keys.size() != 1) return EO_None;
  switch (keys[0]) {
    case 8:
      return EO_Backspace;
    case 46:
      return EO_Delete;
    case 39:
      return EO_CursorRight;
    case 37:
      return EO_CursorLeft;
    case 36:
      return EO_Home;
    case 35:
      return EO_End;
    case 12:
      return EO_Clear;
    default:
      return EO_None;
  }
}

std::string GUIKeyMap::GetKeyName(int parameter) {
  const char c = static_cast<char>(parameter);
  if (c >= 32 && c <= 47) return kKeyNames[c - 32];
  return std::string(1, c);
}

std::string GUIKeyMap::GetMouseButtonName(int flags) {
  switch (flags) {
    case 2:
    case 4:
      return "Left";
    case 8:
    case 16:
      return "Right";
    case 32:
    case 64:
      return "Middle";
    default:
      return "";
  }
}

std::string GUIKeyMap::GetKeySymbolName(int virtualKey) {
  if ((virtualKey >= '0' && virtualKey <= '9'))
    return std::string(1, static_cast<char>(virtualKey));
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    return std::string(1, static_cast<char>(virtualKey + 32));
  }
  if (virtualKey >= 96 && virtualKey <= 105) return "KP_" + std::to_string(virtualKey - 96);
  if (virtualKey >= 112 && virtualKey <= 135) return "F" + std::to_string(virtualKey - 111);
  for (const KeySymbol& symbol : kKeySymbols) {
    if (symbol.virtualKey == virtualKey) return symbol.name;
  }
  return "";
}
