#pragma once
// A plain record that a scene model can carry for its host; the library gives its fields no
// meaning of its own and never creates one.
#include "CopyPolicy.h"

#include <cstdint>
#include <string>

class SceneModelInfo {
 public:
  SceneModelInfo() : m_number1(0), m_number2(0) {}
  // Copies the pointed-to record field by field.
  explicit SceneModelInfo(const SceneModelInfo*& other)
      : m_text1(other->m_text1),
        m_text2(other->m_text2),
        m_text3(other->m_text3),
        m_number1(other->m_number1),
        m_number2(other->m_number2) {}
  VANTOR_DEFAULT_COPY_AND_MOVE(SceneModelInfo);
  ~SceneModelInfo() = default;

  std::string m_text1;
  std::string m_text2;
  std::string m_text3;
  std::uint32_t m_number1;
  std::uint32_t m_number2;
};
