#include "Body/ExpJoint.h"

#include <algorithm>

// clang-format off
const char* const ExpJoint::s_vStrParent2Child[s_numParent2Child][2] = {
    // Trunk, neck and head.
    {"GHZ", "GLK"}, {"GLK", "GLL"}, {"GLL", "GBL"}, {"GBL", "GBB"}, {"GBB", "GHB"},
    {"GHB", "GHH"}, {"GHH", "GKH"}, {"GKH", "GAUM"}, {"GHB", "GBRK"},
    // Arms.
    {"GBRK", "GSBL"}, {"GSBL", "GSL"}, {"GSL", "GELL"}, {"GELL", "GHAL"},
    {"GBRK", "GSBR"}, {"GSBR", "GSR"}, {"GSR", "GELR"}, {"GELR", "GHAR"},
    // Legs.
    {"GHZ", "GHUL"}, {"GHUL", "GKNL"}, {"GKNL", "GSPL"}, {"GSPL", "GFBL"},
    {"GHZ", "GHUR"}, {"GHUR", "GKNR"}, {"GKNR", "GSPR"}, {"GSPR", "GFBR"},
    // Left hand.
    {"GHAL", "GZ1L"}, {"GZ1L", "GZ2L"}, {"GZ2L", "GZ3L"},
    {"GHAL", "GM1L"}, {"GM1L", "GM2L"}, {"GM2L", "GM3L"},
    {"GHAL", "GR1L"}, {"GR1L", "GR2L"}, {"GR2L", "GR3L"},
    {"GHAL", "GK1L"}, {"GK1L", "GK2L"}, {"GK2L", "GK3L"},
    {"GHAL", "GD1L"}, {"GD1L", "GD2L"}, {"GD2L", "GD3L"},
    // Right hand.
    {"GHAR", "GZ1R"}, {"GZ1R", "GZ2R"}, {"GZ2R", "GZ3R"},
    {"GHAR", "GM1R"}, {"GM1R", "GM2R"}, {"GM2R", "GM3R"},
    {"GHAR", "GR1R"}, {"GR1R", "GR2R"}, {"GR2R", "GR3R"},
    {"GHAR", "GK1R"}, {"GK1R", "GK2R"}, {"GK2R", "GK3R"},
    {"GHAR", "GD1R"}, {"GD1R", "GD2R"}, {"GD2R", "GD3R"}};
// clang-format on

ExpJoint::ExpJoint()
    : m_parent(nullptr),
      m_posAbs{0.0, 0.0, 0.0},
      m_axes{{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
      m_angles{0.0, 0.0, 0.0} {}

void ExpJoint::SetParent(ExpJoint* parent) {
  m_parent = parent;
  if (parent) parent->m_children.push_back(this);
}

void ExpJoint::SetPosAbs(const double* position) { std::copy(position, position + 3, m_posAbs); }

void ExpJoint::SetAxis(const unsigned& i, const double* axis) {
  std::copy(axis, axis + 3, m_axes[i]);
}

std::string ExpJoint::GetParentNameFromTable() const {
  for (const auto& row : s_vStrParent2Child)
    if (m_nameShort == row[1]) return row[0];
  return "";
}
