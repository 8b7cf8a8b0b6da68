#pragma once
#include "CopyPolicy.h"

#include <functional>
#include <string>
#include <vector>

namespace vantor {
namespace test {

// The repository's root folder, e.g. for reading Data/ or fixtures by absolute path.
std::string SourceDir();

// Changes into a fresh, empty folder (with "Data" linked to the repository's Data folder) for the
// lifetime of the object, so a test can check the files it writes (logs, reports, screenshots)
// without meeting those of other tests that run at the same time.
class ScopedWorkDir {
 public:
  ScopedWorkDir();
  ~ScopedWorkDir();
  // A copy would remove the folder and go back to the previous one twice.
  VANTOR_NO_COPY_NO_MOVE(ScopedWorkDir);

  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_previous;
  std::string m_path;
};

// Sets an environment variable (or removes it, for a null value) for the lifetime of the object,
// then gives it back the value it had before, or removes it when it had none: a test's change
// never reaches the tests that run after it in the same process. Set() changes it again within
// the scope. Guards of one variable must end in the reverse order of their start.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(std::string name, const char* value);
  ~ScopedEnvironmentVariable();
  // A copy would restore the variable twice.
  VANTOR_NO_COPY_NO_MOVE(ScopedEnvironmentVariable);

  void Set(const char* value);

 private:
  std::string m_name;
  bool m_hadValue;
  std::string m_previous;
};

// Whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// The call made on `count` threads started one after the other, each joined before the next
// starts (the system may give each the id of a thread that has ended): what each got, the what()
// text of the standard exception it threw or "<nothing thrown>".
std::vector<std::string> WhatNewThreadsGet(const std::function<void()>& call, int count);

}  // namespace test
}  // namespace vantor
