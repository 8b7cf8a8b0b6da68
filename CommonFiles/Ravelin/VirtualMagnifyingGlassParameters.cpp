/*
 * Converts between the magnifier's INI file and the fields of the settings object. Reading goes
 * through a map from section to key to text, out of which each field is converted on its own, so
 * the order of the keys in the file does not matter. Writing streams the fields out in a fixed
 * order under the same section and key names, so a written file can be read back. A key renamed on
 * one side must be renamed on the other.
 */
#include "VirtualMagnifyingGlassParameters.h"

#include <fstream>
#include <sstream>

#include "MultimodalMessages.h"
#include "XmlTools.h"

namespace Ravelix {
namespace {

// The value of the key in the section; "" when either is missing.
std::string valueOf(const XmlTools::IniValues& values, const std::string& section,
                    const std::string& key) {
  // Looked up with find, as the map is const and operator[] would insert missing entries.
  auto s = values.find(section);
  if (s == values.end()) return "";
  auto k = s->second.find(key);
  return k == s->second.end() ? "" : k->second;
}

}  // namespace

// Reads the leading number and ignores what follows: "7abc" gives 7. Empty text, text without a
// leading number and a value too large for an int all give the fallback.
int VirtualMagnifyingGlassParameters::convertStrToInt(const std::string& text, int fallback) {
  std::istringstream in(text);
  int value = 0;
  return (in >> value) ? value : fallback;
}

float VirtualMagnifyingGlassParameters::convertStrToFloat(const std::string& text, float fallback) {
  std::istringstream in(text);
  float value = 0.0f;
  return (in >> value) ? value : fallback;
}

bool VirtualMagnifyingGlassParameters::SetFromIniFile(const std::string& path) {
  std::ifstream in(path.c_str());
  if (!in)
    ShowError(
        "0024: Could find Virtual Magnifying Glass parameters file at the specified path! Please "
        "check the configuration of the Screen Magnifier module and restart the application.");
  // When a key is repeated within a section, its last value counts; a repeated section header
  // discards the values collected under the earlier one.
  const XmlTools::IniValues values = XmlTools::ReadIniValues(in);
  in.close();

  // Booleans are true unless the value is exactly "0"; a number that is missing or unreadable
  // keeps the field's present value.
  auto text = [&](const char* section, const char* key) { return valueOf(values, section, key); };
  // Section names carry their brackets because ReadIniValues uses the whole header line as the
  // key. Matching is exact, letter case included, hence the lower-case "graphicalBorder" and
  // "xSquare".
  m_showWhenExecuted = convertStrToBool(text("[General]", "ShowWhenExecuted"));
  m_invertColors = convertStrToBool(text("[General]", "InvertColors"));
  m_antiAliasing = convertStrToBool(text("[General]", "AntiAliasing"));
  m_firstRun = convertStrToBool(text("[General]", "FirstRun"));
  m_graphicsTools = convertStrToBool(text("[General]", "GraphicsTools"));
  m_autoRun = convertStrToBool(text("[General]", "AutoRun"));
  m_graphicalBorder = convertStrToBool(text("[General]", "graphicalBorder"));
  // Both sizes count squares of 32 pixels: 10 and 7 stand for a lens of 320 by 224 pixels.
  m_xSquare = convertStrToInt(text("[General]", "xSquare"), m_xSquare);
  m_square = convertStrToInt(text("[General]", "Square"), m_square);
  m_language = convertStrToInt(text("[General]", "Language"), m_language);
  m_magnification = convertStrToFloat(text("[General]", "iMagnification"), m_magnification);
  m_allowHotKey = convertStrToBool(text("[Windows]", "AllowHotKey"));
  const std::string hotKey = text("[Windows]", "HotKeyKey");
  // Only the first character counts; a missing or empty value gives the null character, not the
  // present key.
  m_hotKeyKey = hotKey.empty() ? '\0' : hotKey[0];
  m_hotKeyMode = convertStrToInt(text("[Windows]", "HotKeyMode"), m_hotKeyMode);
  m_usePlugins = convertStrToBool(text("[Plugins]", "UsePlugins"));
  m_pluginData = convertStrToInt(text("[Plugins]", "PluginData"), m_pluginData);
  // The two texts have no fallback: a missing key empties the field.
  m_pluginName = text("[Plugins]", "PluginName");
  m_myDirectory = text("[UNIX]", "MyDirectory");
  return true;
}

void VirtualMagnifyingGlassParameters::WriteToIniFile(const std::string& path) const {
  // Opening truncates the file, and only the fields below are written, so keys without a field
  // here are lost.
  std::ofstream out(path.c_str(), std::ios::out | std::ios::trunc);
  if (!out) return;
  // Booleans go out as 1 or 0, the form convertStrToBool expects. The magnification uses the
  // stream's default format, so 2.0 is written as 2 and 2.5 as 2.5.
  out << "[General]\n"
      << "graphicalBorder=" << (m_graphicalBorder ? 1 : 0) << "\n"
      << "xSquare=" << m_xSquare << "\n"
      << "Square=" << m_square << "\n"
      << "iMagnification=" << m_magnification << "\n"
      << "GraphicsTools=" << convertBoolToCh(m_graphicsTools) << "\n"
      << "AutoRun=" << convertBoolToCh(m_autoRun) << "\n"
      << "Language=" << m_language << "\n"
      << "ShowWhenExecuted=" << convertBoolToCh(m_showWhenExecuted) << "\n"
      << "InvertColors=" << convertBoolToCh(m_invertColors) << "\n"
      << "AntiAliasing=" << convertBoolToCh(m_antiAliasing) << "\n"
      << "FirstRun=" << convertBoolToCh(m_firstRun) << "\n"
      << "\n"
      << "[Windows]\n"
      << "AllowHotKey=" << convertBoolToCh(m_allowHotKey) << "\n"
      << "HotKeyMode=" << m_hotKeyMode << "\n"
      << "HotKeyKey=" << m_hotKeyKey << "\n"
      << "\n"
      << "[Plugins]\n"
      << "UsePlugins=" << convertBoolToCh(m_usePlugins) << "\n"
      << "PluginName=" << m_pluginName << "\n"
      << "PluginData=" << m_pluginData << "\n"
      << "\n"
      << "[UNIX]\n"
      << "MyDirectory=" << m_myDirectory << "\n";
}

}  // namespace Ravelix
