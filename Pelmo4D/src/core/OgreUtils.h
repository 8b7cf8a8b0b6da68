#pragma once
// Renderer resource utilities (run on the render thread) and the text forms of numbers used by
// the engine's files.
#include <OgrePrerequisites.h>

#include <string>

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

}  // namespace Pelmo
