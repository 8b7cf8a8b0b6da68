#pragma once
// Placeholder module of type GestureRecognition: there is no back-end yet, so Initialize and
// Terminate do nothing. It does not name its back-end (GetSubTypeStr stays pure), so only a derived
// class can be made. Nothing in the library creates it (the configuration cannot name its type);
// the toolset dialog has a page for it. Raises no numbered message.
#include <string>

#include "Module.h"

namespace Ravelix {

class ModuleGestureRecognition : public Module {
 public:
  enum SubType { Default = 0 };
  static const unsigned kNumSubTypes = 1;
  static const std::string s_vSubTypeToStr[kNumSubTypes];

  explicit ModuleGestureRecognition(const SubType& subType);
  VANTOR_DEFAULT_COPY_AND_MOVE(ModuleGestureRecognition);

  void Initialize() override {}
  void Terminate() override {}
  const SubType& GetSubType() const { return m_subType; }

 private:
  SubType m_subType;
};

}  // namespace Ravelix
