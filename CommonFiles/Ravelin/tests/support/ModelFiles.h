#pragma once
// Helpers of the interaction-model tests: small task-model, model-list, interface-list and
// classification files written into the test's working folder under names of the running test,
// so that test processes running side by side never share a file.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include "RavelinTestSupport.h"

namespace ravelintest {

// "<test name>_<suffix>", unique per test case.
inline std::string TestFile(const std::string& suffix) {
  return std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + suffix;
}

// Writes the XML document "<root>" + body + "</root>" and returns its path.
inline std::string WriteXml(const std::string& suffix, const std::string& root,
                            const std::string& body) {
  const std::string path = TestFile(suffix);
  WriteFile(path, "<?xml version=\"1.0\"?><" + root + ">" + body + "</" + root + ">");
  return path;
}

// A "task" element; children are the element's content.
inline std::string Task(const std::string& id, const std::string& name, const std::string& type,
                        const std::string& children = "") {
  return "<task id=\"" + id + "\" name=\"" + name + "\" type=\"" + type + "\">" + children +
         "</task>";
}

// An operation element ("enabling" or "deterministicChoice") from source to target.
inline std::string Operation(const std::string& element, const std::string& source,
                             const std::string& target) {
  return "<" + element + "><source sourceId=\"" + source + "\"/><target targetId=\"" + target +
         "\"/></" + element + ">";
}
inline std::string Enabling(const std::string& source, const std::string& target) {
  return Operation("enabling", source, target);
}
inline std::string Choice(const std::string& source, const std::string& target) {
  return Operation("deterministicChoice", source, target);
}

// A root abstraction "r" named "Chain" whose interaction children t1 ... t<count>, named
// "Step <k> " with the modality motor, enable each other in turn: a walk <count> + 1 tasks deep.
inline std::string ChainOfTasks(unsigned count) {
  std::string tasks;
  std::string links;
  for (unsigned k = 1; k <= count; ++k) {
    const std::string id = "t" + std::to_string(k);
    tasks += "\n  " + Task(id, "Step " + std::to_string(k) + " (modality:motor)", "interaction");
    if (k < count) links += "\n" + Enabling(id, "t" + std::to_string(k + 1));
  }
  return Task("r", "Chain", "abstraction", tasks) + links;
}

// The message of the XML parser's exception that the read raises ("" when it raises none).
inline std::string ParseExceptionOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const xercesc::SAXParseException& e) {
    xercesc::XMLPlatformUtils::Initialize();
    char* text = xercesc::XMLString::transcode(e.getMessage());
    const std::string message = text ? text : "";
    xercesc::XMLString::release(&text);
    xercesc::XMLPlatformUtils::Terminate();
    return message.empty() ? std::string("(no message)") : message;
  }
  return "";
}

// The sample files under Data/ (the test folder links the repository's Data folder).
inline std::string SampleFile(const std::string& name) {
  return "Data/Ravelin/ModalityCompensation/" + name;
}

}  // namespace ravelintest
