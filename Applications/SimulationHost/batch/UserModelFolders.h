#pragma once
// The user models a batch runs from a folder: every regular file whose name ends in ".usi", not a
// hidden one (a name starting with "."), not one in a sub-folder, in the order of the first number
// in the name, then by name ("Person2" before "Person10"); names without a number come last. Names
// are taken as the bytes they are, whatever their encoding. An entry that ends in ".usi" but is no
// regular file (a FIFO, a socket, a device, a folder, a symbolic link that goes round or leads to
// nothing) is skipped with a warning naming it. Raises no numbered message.
#include <ostream>
#include <string>
#include <vector>

namespace host {

// The user models of the folder, each skipped entry warned of on `errors`; none when the folder
// cannot be listed.
std::vector<std::string> UserModelsIn(const std::string& folder, std::ostream& errors);
// The user models of the command line, each folder replaced in place by its user models. False,
// with the message on `errors`, for a folder that cannot be listed or holds no user model.
bool ExpandUserFolders(std::vector<std::string>& users, std::ostream& errors);

}  // namespace host
