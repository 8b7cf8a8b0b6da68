#pragma once
// Where the speech recogniser finds its model files. Configurations and the test routine name the
// older model files (the acoustic model "hub4opensrc.cd_continuous_8gau", the language model
// "language_model.arpaformat.DMP", the dictionary "cmudict.0.7a"); this system ships Debian's US
// English model instead. A configured path that exists is used as it is; a missing path whose
// file name is one of the older names is replaced by the matching Debian file.
// Raises no numbered message.
#include <string>

namespace Ravelix {

class SphinxModelPaths {
 public:
  SphinxModelPaths() = delete;

  // The folder of Debian's US English model (package pocketsphinx-en-us).
  static const char* const kModelDir;
  static std::string AcousticModel();  // kModelDir + "/en-us"
  static std::string LanguageModel();  // kModelDir + "/en-us.lm.bin"
  static std::string Dictionary();     // kModelDir + "/cmudict-en-us.dict"

  // The path to hand to the decoder for a configured one (see above).
  static std::string Resolve(const std::string& path);
};

}  // namespace Ravelix
