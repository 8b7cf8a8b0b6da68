#pragma once
// The cognitive model runner: holds the user's cognitive-architecture parameters from the user
// model and the models an interface-use scenario asks for (reading a text, locating a target),
// and when run writes each model as a lisp file, writes the list file naming them, starts the
// outside cognitive program on it and reads back one time per line from its result file.
//
// The runner owns its models. Files are named relative to the working folder: the models
// "Data/ACT-R6/TMP/tmpModel_<i>.lisp" (the folder must exist), the list "actrOut.tmp", the
// results "actrIn.tmp"; all are left in place. The outside program is started with an argument
// list, never through a shell, and found through PATH.
//
// Raises: 0717 (the program cannot be started or ends with a non-zero status), 0718 (its result
// file cannot be opened); both fatal.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

#include "CopyPolicy.h"
#include "Human/Cognition/CognitiveACTR_Model.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class CognitiveACTR {
 public:
  static const std::string m_strExeInterface;
  static const std::string m_strTmpFileOut;
  static const std::string m_strTmpFileIn;

  CognitiveACTR() = default;
  ~CognitiveACTR();
  // Owns its models: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(CognitiveACTR);

  // Clears the parameters, then reads every "ACT-RParameter" child of the element: its "name",
  // the "value" of its first "default" and of its first "overlay" child (a later parameter of the
  // same name wins). A null element leaves no parameters.
  void ReadUserParamsFromXml(xercesc::DOMElement* element);
  void ClearUserParams();
  // Sets the default and the user's value (the text "nil" for none) of one parameter.
  void SetParameter(const std::string& name, const std::string& defaultValue,
                    const std::string& overlayValue);
  const std::map<std::string, std::string>& GetDefaultValues() const { return m_defaultValues; }
  const std::map<std::string, std::string>& GetOverlayValues() const { return m_overlayValues; }

  void ClearModels();
  void AddReadModel(const std::string& text, const int& y1, const int& y2, const int& x1,
                    const int& x2, const std::string& separator);
  void AddLocateModel(const int& y1, const int& y2, const int& x1, const int& x2);
  size_t GetNumModels() const { return m_models.size(); }
  CognitiveACTR_Model* GetModel(size_t i) const { return m_models[i].get(); }

  // Writes the models and the list file, runs the outside program and returns its times: the
  // numbers of the result file's lines up to its end, its first empty line or its first line that
  // does not start with a number. The user's values (not "nil") reach the models in name order.
  std::vector<double> Run();
  // The model file of the model at a position.
  static std::string ModelFileName(size_t position);
  // The numbers of a result file, read as Run reads them; false when it cannot be opened. A line
  // whose number is not finite ("inf", "nan", "1e999") ends the list with the warning "0891".
  static bool ReadResults(const std::string& file, std::vector<double>& times);

 private:
  std::vector<std::unique_ptr<CognitiveACTR_Model>> m_models;
  std::map<std::string, std::string> m_defaultValues;
  std::map<std::string, std::string> m_overlayValues;
};
