#pragma once
// Renderer resource utilities (run on the render thread), the text forms of numbers used by the
// engine's files, and the mesh animations file with the copy of mesh animations.
#include <OgrePrerequisites.h>

#include <iosfwd>
#include <string>
#include <vector>

class TiXmlElement;

namespace Pelmo {

// Unloads and removes one resource, logging each step to the renderer's default log.
void removeResource(Ogre::ResourceManager& manager, const std::string& name);
// Loads (or fetches) one resource and reloads it, logging the outcome.
void reloadResource(Ogre::ResourceManager& manager, const std::string& name,
                    const std::string& group);
// Remove every material, vertex program or fragment program that the script file declares.
void unloadMaterials(const std::string& file);
void unloadVertexPrograms(const std::string& file);
void unloadFragmentPrograms(const std::string& file);
// Unloads what the script declares; with reparse, reads it again, reloads what it declares (and
// what its imports declare with followImports) and renders a test frame, backing out of programs
// and then materials that make the frame fail.
void reloadMaterialScript(const std::string& material, const std::string& group,
                          const std::string& file, bool reparse, bool followImports);

// Read a number the way a stream does (leading blanks skipped, trailing text ignored); throw
// PelmoException "Exception parsing string '<text>'" when there is none.
void stringToNumber(const std::string& text, float& value);
void stringToNumber(const std::string& text, int& value);
void stringToNumber(const std::string& text, unsigned int& value);

std::string numberToString(int value);
std::string numberToString(unsigned int value);
std::string numberToString(unsigned short value);
// Six significant digits.
std::string numberToString(float value);

// Mesh animations file (XML, root "mesh_animations", version "1_0" or "1_1"): the skeletal
// animations of a mesh's skeleton and the pose animations of the mesh. Reading adds the file's
// animations to the mesh and to its skeleton resource; animations whose names are taken, tracks
// of missing bones and references to missing poses are skipped with a warning on standard error.
// Every reading error throws PelmoException ("Exception loading '<file>' at line ...", "Root
// element must be named 'mesh_animations': found '...'", "Unsupported mesh_animations version
// ...", "Missing skeletal_animations element.", "Missing pose_animations element.", "Missing
// skeleton for this Mesh", "Missing '<attribute>' attribute in '<element>' element", "Exception
// parsing string '...'"); the animation that was being read when it happened is removed again.
void loadMeshAnimationsFile(const std::string& file, const Ogre::MeshPtr& mesh);
// Read the children of a root of version "1_0" (or without a version) and of version "1_1".
void readMeshAnimationsV10(const Ogre::MeshPtr& mesh, TiXmlElement* root);
void readMeshAnimationsV11(const Ogre::MeshPtr& mesh, TiXmlElement* root);
// The text as an XML attribute value in double quotes: '&', '<', '>' and '"' as entities.
std::string xmlEscaped(const std::string& text);
// Writes every animation of the mesh and of its skeleton, version "1_1"; the caller checks the
// stream.
void writeMeshAnimations(const Ogre::MeshPtr& mesh, std::ostream& stream);
// Duplicates the skeletal animation (when the mesh has a skeleton) and the pose animation named
// sourceName under newName; with a skeleton the pose animation is copied only if there is one.
// A missing source (the skeletal one, or the pose one of a mesh without a skeleton) raises the
// renderer's not-found exception.
void copyMeshAnimation(std::string newName, const Ogre::MeshPtr& mesh,
                       const std::string& sourceName);

// Splines through paths. fillSpline clears the spline, adds the points in order and makes the
// tangents once. splineLength is the length of the polyline through the control points (0 for
// fewer than two). splinePointTimes gives the moment each control point is reached when the
// polyline is travelled at the speed (all 0 when the points coincide or the speed is not
// positive). splineRotations gives per control point the shortest turn of the front direction
// onto the spline's tangent there (about Y when they are opposite).
// The animators' buildSpline, splineKeyTimes and splineKeyOrientations are these three.
void fillSpline(Ogre::SimpleSpline& spline, const std::vector<Ogre::Vector3>& points);
float splineLength(const Ogre::SimpleSpline& spline);
void splinePointTimes(std::vector<float>& out, const Ogre::SimpleSpline& spline, float speed);
void splineRotations(std::vector<Ogre::Quaternion>& out, const Ogre::SimpleSpline& spline,
                     const Ogre::Vector3& front);

}  // namespace Pelmo
