#include "Foundation/SmallHelpers.h"

#include <sys/time.h>

#include <ctime>
#include <iostream>

#include <ode/collision.h>
#include <osg/Group>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

unsigned GetIdxInStringVector(const std::vector<std::string>& list, const std::string& text) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == text) return static_cast<unsigned>(i);
  return 0xFFFFFFFFu;
}

bool IsInStringVector(const std::vector<std::string>& list, const std::string& text) {
  return GetIdxInStringVector(list, text) != 0xFFFFFFFFu;
}

std::string GetCurrentTimeStr() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof(text), "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

std::int64_t GetCurrentTimeNs() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return static_cast<std::int64_t>(tv.tv_sec) * 1000000000LL +
         static_cast<std::int64_t>(tv.tv_usec) * 1000LL;
}

void PrintOdeGeometryTree(dGeomID geometry, unsigned depth) {
  std::cout << std::string(2 * depth, ' ');
  if (auto* data = static_cast<ODEGeomUserData*>(dGeomGetData(geometry)))
    std::cout << (data->m_node ? data->m_node->GetNodeName() : std::string()) << " ("
              << data->m_text << ")";
  else
    std::cout << static_cast<const void*>(geometry);
  if (dGeomIsSpace(geometry)) {
    dSpaceID space = reinterpret_cast<dSpaceID>(geometry);
    std::cout << " (lvl: " << dSpaceGetSublevel(space) << "\n";
    for (int i = 0; i < dSpaceGetNumGeoms(space); ++i)
      PrintOdeGeometryTree(dSpaceGetGeom(space, i), depth + 1);
  } else {
    std::cout << "\n";
  }
}

void PrintOsgNodeToFile(std::ofstream& out, osg::Node* node, unsigned depth) {
  if (!node) return;
  out << std::string(2 * depth, ' ') << node->getName() << "\n";
  if (node->asGeode() || node->asDrawable()) return;
  if (osg::Group* group = node->asGroup())
    for (unsigned i = 0; i < group->getNumChildren(); ++i)
      PrintOsgNodeToFile(out, group->getChild(i), depth + 1);
}

bool ReadTextLine(std::istream& in, std::string& line, std::size_t maxLength, bool& tooLong) {
  line.clear();
  std::size_t length = 0;
  char last = 0;
  bool readAny = false;
  for (std::istream::int_type c = in.get(); c != std::istream::traits_type::eof(); c = in.get()) {
    readAny = true;
    if (c == '\n') break;
    ++length;
    last = static_cast<char>(c);
    // One character more than kept, so that a carriage return after a full line can be dropped.
    if (line.size() <= maxLength) line.push_back(last);
  }
  if (last == '\r') {
    --length;
    if (line.size() > length) line.resize(length);
  }
  tooLong = length > maxLength;
  if (line.size() > maxLength) line.resize(maxLength);
  return readAny;
}
