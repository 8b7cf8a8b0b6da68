#pragma once
// A 3-D model file loaded into the scene graph, whose first-level nodes can be regrouped under
// matrix transforms so that the parts of an imported model can become scene objects. An object
// loads one file in its life.
#include "CopyPolicy.h"

#include <string>
#include <vector>

#include <osg/Node>
#include <osg/ref_ptr>

namespace osg {
class Group;
class MatrixTransform;
}  // namespace osg

class GraphicsObject {
 public:
  // The kind of file loaded: by its extension, compared in lower case.
  enum FileType { FT_Osg = 0, FT_Obj = 1, FT_None = 3 };

  GraphicsObject();
  // Copies share the loaded root by reference count.
  VANTOR_DEFAULT_COPY_AND_MOVE(GraphicsObject);
  ~GraphicsObject();

  bool IsValid() const { return m_root.valid(); }
  osg::Node* GetRootNode() { return m_root.get(); }
  const FileType& GetFileType() const { return m_fileType; }

  // Reads the file; false when the scene-graph library cannot read it. A second load into the
  // same object is the fatal error 0737. A file whose root holds no child nodes (not a group,
  // or a geode) is refused with the warning 0739: false, and nothing is kept.
  bool LoadFromFile(const std::string& path);
  // A new matrix-transform root (named like the loaded root) with one transform per name prefix
  // (the child's name up to the first separator) holding the children of that prefix, in the
  // order of each prefix's first child; replaces the root and lists the new root's children in
  // "text.txt" of the working folder. Without a group root: fatal "Cannot Load OBJ file!".
  bool GroupNodesIntoMatrixTransforms(char separator);
  // Wraps every first-level node that is not a matrix transform in one of its name.
  bool ConvertChildNodesToMatrixTransforms();
  // Moves the transforms from the root group into a new group "New Group" under it; true only
  // when every one was a child of the root group.
  bool GroupMatrixTransforms(std::vector<osg::MatrixTransform*>& transforms);
  // Gives every matrix-transform child of the root group the scale (x, y, z) as its matrix.
  void ScaleAll(double x, double y, double z);
  bool RemoveNode_1stLevel(osg::Node* node);

 private:
  std::string getRootNodeTypeStr();
  std::vector<osg::Node*> getNodes_1stLevel();

  FileType m_fileType;
  osg::ref_ptr<osg::Node> m_root;
  osg::Group* m_rootGroup;
};
