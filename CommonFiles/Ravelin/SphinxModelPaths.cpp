/*
 * Maps a configured model path to one the decoder can open, choosing the replacement by file name
 * alone, whatever folder the path names.
 */
#include "SphinxModelPaths.h"

#include <filesystem>
#include <system_error>

namespace Ravelix {

const char* const SphinxModelPaths::kModelDir = "/usr/share/pocketsphinx/model/en-us";

std::string SphinxModelPaths::AcousticModel() { return std::string(kModelDir) + "/en-us"; }

std::string SphinxModelPaths::LanguageModel() { return std::string(kModelDir) + "/en-us.lm.bin"; }

std::string SphinxModelPaths::Dictionary() {
  return std::string(kModelDir) + "/cmudict-en-us.dict";
}

std::string SphinxModelPaths::Resolve(const std::string& path) {
  std::error_code error;
  // With the error code, exists reports a failed check as false instead of throwing. An unknown
  // name comes back unchanged, so the decoder is the one to reject it.
  if (path.empty() || std::filesystem::exists(path, error)) return path;
  const std::string name = std::filesystem::path(path).filename().string();
  if (name == "hub4opensrc.cd_continuous_8gau") return AcousticModel();
  if (name == "language_model.arpaformat.DMP") return LanguageModel();
  if (name == "cmudict.0.7a") return Dictionary();
  return path;
}

}  // namespace Ravelix
