#pragma once
// Writes small skinned characters for tests: a Cal3D XML skeleton (.xsf) from bones given by
// name, parent and absolute position (identity rotations), a one-submesh Cal3D XML mesh (.xmf)
// from vertices with their bone influences, and the character file (.xml) naming both.
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vantor {
namespace test {

struct CharacterBone {
  std::string name;
  int parent;  // index in the bone list, -1 for a root
  double at[3];
};

struct CharacterVertex {
  double at[3];
  std::vector<std::pair<int, double>> influences;  // bone index, weight
};

struct CharacterMesh {
  std::vector<CharacterVertex> vertices;
  std::vector<int> faces;  // three vertex indices each

  // A closed box of the given centre and full sizes, every corner bound to the bone alone.
  void AddBox(int bone, const double centre[3], const double size[3]) {
    const int base = static_cast<int>(vertices.size());
    for (int c = 0; c < 8; ++c) {
      CharacterVertex v;
      for (int k = 0; k < 3; ++k) v.at[k] = centre[k] + ((c >> k) & 1 ? 0.5 : -0.5) * size[k];
      v.influences = {{bone, 1.0}};
      vertices.push_back(v);
    }
    static const int kFaces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    for (int f : kFaces) faces.push_back(base + f);
  }
};

inline std::string FormatNumbers(const double* values, int n) {
  std::ostringstream out;
  out.precision(9);
  for (int i = 0; i < n; ++i) out << (i ? " " : "") << values[i];
  return out.str();
}

inline void WriteSkeleton(const std::string& path, const std::vector<CharacterBone>& bones) {
  std::ofstream out(path);
  out << "<SKELETON VERSION=\"1100\" NUMBONES=\"" << bones.size() << "\">\n";
  for (size_t i = 0; i < bones.size(); ++i) {
    const CharacterBone& b = bones[i];
    std::vector<size_t> children;
    for (size_t j = 0; j < bones.size(); ++j)
      if (bones[j].parent == static_cast<int>(i)) children.push_back(j);
    double rel[3], local[3];
    for (int k = 0; k < 3; ++k) {
      rel[k] = b.parent < 0 ? b.at[k] : b.at[k] - bones[b.parent].at[k];
      local[k] = -b.at[k];
    }
    out << "  <BONE ID=\"" << i << "\" NAME=\"" << b.name << "\" NUMCHILDS=\"" << children.size()
        << "\">\n    <TRANSLATION>" << FormatNumbers(rel, 3)
        << "</TRANSLATION>\n    <ROTATION>0 0 0 1</ROTATION>\n    <LOCALTRANSLATION>"
        << FormatNumbers(local, 3)
        << "</LOCALTRANSLATION>\n    <LOCALROTATION>0 0 0 1</LOCALROTATION>\n    <PARENTID>"
        << b.parent << "</PARENTID>\n";
    for (size_t c : children) out << "    <CHILDID>" << c << "</CHILDID>\n";
    out << "  </BONE>\n";
  }
  out << "</SKELETON>\n";
}

inline void WriteMesh(const std::string& path, const CharacterMesh& mesh) {
  std::ofstream out(path);
  out << "<MESH VERSION=\"1100\" NUMSUBMESH=\"1\">\n  <SUBMESH NUMVERTICES=\""
      << mesh.vertices.size() << "\" NUMFACES=\"" << mesh.faces.size() / 3
      << "\" MATERIAL=\"0\" NUMLODSTEPS=\"0\" NUMSPRINGS=\"0\" NUMTEXCOORDS=\"0\">\n";
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const CharacterVertex& v = mesh.vertices[i];
    out << "    <VERTEX ID=\"" << i << "\" NUMINFLUENCES=\"" << v.influences.size()
        << "\">\n      <POS>" << FormatNumbers(v.at, 3) << "</POS>\n      <NORM>0 0 1</NORM>\n";
    for (const auto& influence : v.influences)
      out << "      <INFLUENCE ID=\"" << influence.first << "\">" << influence.second
          << "</INFLUENCE>\n";
    out << "    </VERTEX>\n";
  }
  for (size_t f = 0; f + 2 < mesh.faces.size(); f += 3)
    out << "    <FACE VERTEXID=\"" << mesh.faces[f] << " " << mesh.faces[f + 1] << " "
        << mesh.faces[f + 2] << "\" />\n";
  out << "  </SUBMESH>\n</MESH>\n";
}

// Writes <folder>/<name>.xsf, .xmf and the character file <folder>/<name>.xml; returns its path.
inline std::string WriteCharacter(const std::string& folder, const std::string& name,
                                  const std::vector<CharacterBone>& bones,
                                  const CharacterMesh& mesh) {
  WriteSkeleton(folder + "/" + name + ".xsf", bones);
  WriteMesh(folder + "/" + name + ".xmf", mesh);
  const std::string path = folder + "/" + name + ".xml";
  std::ofstream out(path);
  out << "<character name=\"" << name << "\">\n  <skeleton file=\"" << name
      << ".xsf\"/>\n  <mesh name=\"Body\" file=\"" << name << ".xmf\"/>\n</character>\n";
  return path;
}

}  // namespace test
}  // namespace vantor
