#pragma once
// One number of a scene file (or of the scenario file) named on a batch's command line, and the
// values a sweep gives it:
//
//   wallShelf@posAbs.z=1.8,2.0,2.2
//
// Before "@" the element: the value of its "name" attribute; names joined by "/" name an element
// below the one before it (shelfReach/RightPalm), so that a name given to several elements can
// still be told apart. After "@" the attribute, then for an attribute of several numbers
// separated by commas (a position, a size) the one meant: ".x", ".y", ".z" or its place from 1
// (".4"). After "=" the values, separated by commas, each a decimal number.
//
// Several elements joined by "+" move together:
//
//   wallShelf+jar@posAbs.z=2.2,2.1,2.0
//
// the first takes each value; every other one is moved by the same change as the first (its own
// number plus the value less the first's number now), so that what stands on the shelf stays on
// it. Each must be found in the same file as the first and hold the same attribute and part as a
// number; a name given twice, or an empty name between "+" signs, is refused.
//
// Or a list of whole scene files, each a variant (the command line then gives no scene):
//
//   scene=Kitchen.xml,KitchenLowShelf.xml
//
// their names as given are the values' labels, their places in the list (from 1) the values.
// A list that names no file, a file twice, or a file that cannot be read, is no XML or has
// another root than "scene" is refused.
//
// A --vary that names no element, names several, names an attribute the element lacks or
// a part of it that is no number, gives no value, a value that is not a number or one value twice,
// or a scene file that is no scene, is refused with a sentence that says which and why. A variant
// is the scene file's document with that one number replaced. Raises no numbered message.
#include <cstddef>
#include <string>
#include <vector>

namespace populations {

class DesignDimension {
 public:
  // The --vary read against the text of the scene file (`sceneFile` names it in the
  // refusals); false, with the refusal, for a wrong one.
  bool Parse(const std::string& variation, const std::string& sceneText,
             const std::string& sceneFile, std::string& refusal);
  // The same where the element may be the scenario's as well: exactly one element of the two
  // files may match (a scenario that is no XML holds none).
  bool Parse(const std::string& variation, const std::string& sceneText,
             const std::string& sceneFile, const std::string& scenarioText,
             const std::string& scenarioFile, std::string& refusal);
  // The same with the files read from their paths (without a scenario, or with one); for a list
  // of scene files ("scene=...") each file of the list is read and neither file given is.
  bool Read(const std::string& variation, const std::string& sceneFile, std::string& refusal);
  bool Read(const std::string& variation, const std::string& sceneFile,
            const std::string& scenarioFile, std::string& refusal);

  // Where the relative files of a list are found (before Read; by default the working folder).
  void SetListFolder(const std::string& folder) { m_listFolder = folder; }
  // Whether the --vary is a list of whole scene files, and the files as read (each name of
  // the list, found in the list's folder).
  bool IsSceneList() const { return m_sceneList; }
  const std::vector<std::string>& Files() const { return m_files; }
  // Whether the number is the scenario file's rather than the scene file's.
  bool InScenario() const { return m_inScenario; }

  // What the --vary names, before "=" ("wallShelf@posAbs.z").
  const std::string& Name() const { return m_name; }
  // The values in the order given, and each as given ("2.04").
  const std::vector<double>& Values() const { return m_values; }
  const std::vector<std::string>& Labels() const { return m_labels; }
  // The number the scene file gives the dimension now.
  double Current() const { return m_current; }
  const std::string& CurrentLabel() const { return m_currentLabel; }
  // The text of the file that holds the number (the scene file's, or the scenario file's) with the
  // dimension at the value of that index (not for a list). For a copy written in another folder,
  // `toOriginal` leads from the copy's folder to the file's own ("../../home/ann/scenes/") and goes
  // in front of each reference the file holds to a file its loader finds from the file's folder
  // (a scene's graphics file; a scenario's task model unless it is absolute or holds a drive's
  // colon), so that the copy reads the files the file itself reads.
  std::string VariantText(std::size_t index, const std::string& toOriginal = std::string()) const;

 private:
  bool readSceneList(const std::string& variation, std::string& refusal);

  bool m_sceneList = false;
  std::string m_listFolder;
  std::vector<std::string> m_files;
  bool m_inScenario = false;
  std::string m_name;
  std::vector<double> m_values;
  std::vector<std::string> m_labels;
  double m_current = 0.0;
  std::string m_currentLabel;
  std::string m_sceneText;
  // The element's place among the document's elements (in document order), its attribute and
  // the place of the number in it (0 for the first).
  std::size_t m_element = 0;
  std::string m_attribute;
  std::size_t m_part = 0;
  // The elements that move with the first ("+"): each one's place and its number now (with its
  // text, whose decimals its variants keep).
  struct Follower {
    std::size_t element = 0;
    double current = 0.0;
    std::string label;
  };
  std::vector<Follower> m_followers;
};

}  // namespace populations
