// The cognitive program of the interface-use simulation: predicts how long the virtual user takes
// for each cognitive model the runner wrote.
//
//   KOGMIR <list file> <result file>
//
// The list file names one model per line: the model file, a tab, the lisp command, a tab and
// the rows above the command pointer (only the file is used). The result file receives one time
// in seconds per model, in list order. Exit status 0 on success; 1 with a message on standard
// error for a wrong command line, an unreadable list or model file, a model of unknown kind, a
// model holding a number that is not finite or an unwritable result file.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "CognitiveModelFile.h"
#include "CognitiveTiming.h"
#include "CommandLineHelp.h"

const char* const kUsage =
    "usage: KOGMIR <list file> <result file>\n"
    "Predicts the time of each cognitive model the list file names (one per line: the model\n"
    "file, a tab, the command, a tab, the rows above the command pointer) and writes one time in\n"
    "seconds per model, in list order, to the result file. -h or --help prints this.\n";

int main(int argc, char** argv) {
  if (platform::AnswerHelp(argc, argv, kUsage)) return 0;
  if (argc != 3) {
    std::cerr << kUsage;
    return 1;
  }
  std::ifstream list(argv[1], std::ios::binary);
  if (!list) {
    std::cerr << "KOGMIR: cannot read the list file " << argv[1] << "\n";
    return 1;
  }
  std::vector<double> times;
  std::string line;
  while (std::getline(list, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string file = line.substr(0, line.find('\t'));
    CognitiveModelFile model;
    if (!model.Read(file)) {
      std::cerr << "KOGMIR: cannot read the model file " << file << "\n";
      return 1;
    }
    if (!model.GetRefusal().empty()) {
      std::cerr << "KOGMIR: " << file << ": " << model.GetRefusal() << "\n";
      return 1;
    }
    const double time = CognitiveTiming(model).Predict();
    if (time < 0.0) {
      std::cerr << "KOGMIR: " << file << " holds neither words to read nor a target to find\n";
      return 1;
    }
    times.push_back(time);
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  for (double t : times) {
    char number[64];
    std::snprintf(number, sizeof number, "%.6f\n", t);
    out << number;
  }
  out.close();
  if (!out) {
    std::cerr << "KOGMIR: cannot write the result file " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
