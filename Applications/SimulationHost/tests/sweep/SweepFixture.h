// What the tests of a design sweep (--vary) run it on: the kitchen copied into a folder of the
// test, the scenario where the user reaches for its wall shelf, and men of known statures.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HostRun.h"
#include "TestSupport.h"

namespace vantor {
namespace test {

// The kitchen copied into the folder, with its graphics file, so that the sweep's variant scene
// files are written there; and the scenario where the user reaches for the wall shelf: the
// batch's scene and scenario arguments, the scene named relative to `from` (the folder itself by
// default).
inline std::string CopyKitchen(const std::filesystem::path& folder,
                               const std::string& from = std::string()) {
  const std::filesystem::path scenes = std::filesystem::path(SourceDir()) / "Data" / "SceneModels";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(scenes / "Kitchen.xml", folder / "Kitchen.xml");
  std::filesystem::copy_file(scenes / "Kitchen.osg", folder / "Kitchen.osg");
  return (from.empty() ? std::string() : from + "/") + "Kitchen.xml '" +
         (std::filesystem::path(SourceDir()) / "Data/Scenarios/ReachHighShelf.xml").string() + "'";
}

// The standard man's user model with a stature of its own, as a generated population gives it.
inline void WriteUserOfStature(const std::filesystem::path& file, const std::string& stature) {
  std::ofstream(file) << DefaultUserWith(
      "  <person sex=\"male\" age=\"35\">\n    <stature value=\"" + stature +
      "\" unit=\"m\"/>\n  </person>\n");
}

}  // namespace test
}  // namespace vantor
