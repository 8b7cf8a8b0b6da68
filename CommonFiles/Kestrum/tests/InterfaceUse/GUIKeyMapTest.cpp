/*
 * Checks the key tables behind interface-use input, one table of cases per test: characters to
 * virtual keys, pressed keys back to text or to an editing operation, and codes to log names and X
 * key symbols. Every lookup is a static call, so the cases share no state and their order does not
 * matter. The two character directions are not inverses: Shift with 49 gives "!", yet "!" itself
 * has no keys to type it.
 */
#include "InterfaceUse/GUIKeyMap.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(GUIKeyMap, CharactersBecomeTheVirtualKeysThatTypeThem) {
  const struct {
    int ch;
    // Shift (16) comes before the key it modifies, as callers press the keys in list order. A
    // character without a mapping gives one key of 0, not an empty list.
    std::vector<int> keys;
  } cases[] = {{'T', {16, 84}}, {'t', {84}}, {'A', {16, 65}}, {'z', {90}}, {'0', {48}},
               {'9', {57}},     {13, {13}},  {27, {27}},      {' ', {32}}, {'!', {0}},
               {'@', {0}},      {'[', {0}},  {'`', {0}},      {127, {0}}};
  for (const auto& c : cases) {
    EXPECT_EQ(GUIKeyMap::fromCharToVK(c.ch), c.keys) << "character " << c.ch;
  }
}

TEST(GUIKeyMap, PressedKeysGiveTheCharacterTheyType) {
  const struct {
    // Shift counts wherever it stands in the list, so 16, 49 and 49, 16 both give "!". Of several
    // other keys the last one decides: 65, 66 gives "b". The number pad ignores Shift, so 16, 105
    // is still "9".
    std::vector<int> keys;
    std::string text;
  } cases[] = {{{16, 49}, "!"}, {{49, 16}, "!"}, {{16, 50}, "@"}, {{16, 48}, ")"}, {{16, 57}, "("},
               {{49}, "1"},     {{16}, ""},      {{16, 16}, ""},  {{65, 66}, "b"}, {{16, 65}, "A"},
               {{65}, "a"},     {{32}, " "},     {{16, 32}, " "}, {{96}, "0"},     {{16, 105}, "9"},
               {{13}, ""},      {{}, ""},        {{16, 91}, ""}};
  for (const auto& c : cases) {
    std::string keys;
    for (int k : c.keys) keys += std::to_string(k) + " ";
    EXPECT_EQ(GUIKeyMap::getCharFromVK(c.keys), c.text) << "keys " << keys;
  }
}

TEST(GUIKeyMap, OnlyOneEditingKeyAloneIsAnEditOperation) {
  const struct {
    // A second key cancels the operation, even Shift: 8 is Backspace, but 16, 8 is none.
    std::vector<int> keys;
    GUIKeyMap::EditOperation operation;
  } cases[] = {{{8}, GUIKeyMap::EO_Backspace},    {{46}, GUIKeyMap::EO_Delete},
               {{39}, GUIKeyMap::EO_CursorRight}, {{37}, GUIKeyMap::EO_CursorLeft},
               {{36}, GUIKeyMap::EO_Home},        {{35}, GUIKeyMap::EO_End},
               {{12}, GUIKeyMap::EO_Clear},       {{16, 8}, GUIKeyMap::EO_None},
               {{65}, GUIKeyMap::EO_None},        {{}, GUIKeyMap::EO_None}};
  for (const auto& c : cases) {
    EXPECT_EQ(GUIKeyMap::GetEditOperation(c.keys), c.operation);
  }
}

TEST(GUIKeyMap, LogNamesKeysAndButtons) {
  // 35 is End: its name is "END", not the "SPACE" of 32.
  const struct {
    // Only the low byte selects the name: 256 + 65 is 321, which reads as 65, "A". A lower-case
    // character code keeps its case.
    int parameter;
    std::string name;
  } keys[] = {{32, "SPACE"}, {33, "PGUP"},    {34, "PGDOWN"},  {35, "END"},    {36, "HOME"},
              {37, "LEFT"},  {38, "UP"},      {39, "RIGHT"},   {40, "DOWN"},   {41, "SELECT"},
              {42, "PRINT"}, {43, "EXECUTE"}, {44, "PRTSCRN"}, {45, "INSERT"}, {46, "DELETE"},
              {47, "HELP"},  {65, "A"},       {'t', "t"},      {48, "0"},      {256 + 65, "A"}};
  for (const auto& k : keys) EXPECT_EQ(GUIKeyMap::GetKeyName(k.parameter), k.name) << k.parameter;

  // Each button is named after itself, pressed or released.
  const struct {
    // A flag must stand alone: 6 combines left down (2) and left up (4) and has no name.
    int flags;
    std::string name;
  } buttons[] = {{2, "Left"},    {4, "Left"},    {8, "Right"}, {16, "Right"},
                 {32, "Middle"}, {64, "Middle"}, {1, ""},      {6, ""}};
  for (const auto& b : buttons) EXPECT_EQ(GUIKeyMap::GetMouseButtonName(b.flags), b.name);
}

TEST(GUIKeyMap, VirtualKeysHaveXKeySymbolNames) {
  const struct {
    int key;
    // Letters have their unshifted symbol, since Shift is a key of its own; a key without a symbol
    // gives an empty name.
    std::string symbol;
  } cases[] = {{65, "a"},      {90, "z"},      {48, "0"},     {57, "9"},        {16, "Shift_L"},
               {13, "Return"}, {27, "Escape"}, {32, "space"}, {8, "BackSpace"}, {46, "Delete"},
               {35, "End"},    {36, "Home"},   {37, "Left"},  {39, "Right"},    {12, "Clear"},
               {96, "KP_0"},   {105, "KP_9"},  {112, "F1"},   {123, "F12"},     {0, ""},
               {255, ""}};
  for (const auto& c : cases) EXPECT_EQ(GUIKeyMap::GetKeySymbolName(c.key), c.symbol) << c.key;
}

}  // namespace
