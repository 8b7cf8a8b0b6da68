#pragma once
// Loads skinned characters from character files: an XML file (root "character") naming one Cal3D
// skeleton, one or more Cal3D meshes and optional materials, relative to the file's folder:
//
//   <character name="...">
//     <skeleton file="Man.xsf"/>
//     <mesh name="Body" file="Man.xmf"/>
//     <material name="Skin" file="Man_Skin.xrf"/>
//   </character>
//
// The skeleton, the meshes and the materials are loaded into one new core model (material i
// fills material thread i in material set 0); the model attaches the meshes in file order and
// selects material set 0. Every load makes a core model and a model of its own, so one
// character's added animations never reach another. The skeleton, mesh and material data read
// from a Cal3D file, which nothing changes once read, are kept by the database and shared by the
// characters it loads: a load reads every file again and reuses what it kept of a file only
// while the file holds the same bytes as when it was read (each mesh is still checked against
// the skeleton it is loaded with); a file that changed is read anew and replaces what was kept.
//
// Ownership: the caller owns what Load returns. One process-wide instance (GetInstance), though
// separate instances behave the same. Failures return null and leave a reason in GetLastError.
// Threads: a database and the characters it loaded share data whose reference counts are not
// atomic; they are used on one thread at a time.
#include <memory>
#include <string>
#include <vector>

#include "CopyPolicy.h"

namespace platform {

class CharacterModel;

class CharacterDatabase {
 public:
  // A copy would delete the kept Cal3D file data twice.
  VANTOR_NO_COPY_NO_MOVE(CharacterDatabase);
  CharacterDatabase();
  ~CharacterDatabase();

  static CharacterDatabase& GetInstance();

  // Null when the character file or one of the Cal3D files it names cannot be read.
  std::unique_ptr<CharacterModel> Load(const std::string& path);
  const std::string& GetLastError() const { return m_lastError; }
  // The files the last Load read or began to read, in order: the character file and the Cal3D
  // files it names up to the one that failed.
  const std::vector<std::string>& GetFilesRead() const { return m_filesRead; }

 private:
  struct KeptFiles;

  std::unique_ptr<CharacterModel> fail(const std::string& reason);

  std::string m_lastError;
  std::vector<std::string> m_filesRead;
  std::unique_ptr<KeptFiles> m_kept;
};

}  // namespace platform
