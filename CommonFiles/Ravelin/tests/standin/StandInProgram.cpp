// Stands in for an outside program in the tests: writes its arguments, one a line, to the file
// named by STANDIN_RECORD (when set), then waits until it is ended, or for the seconds of
// STANDIN_SECONDS.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
  if (const char* record = std::getenv("STANDIN_RECORD")) {
    std::ofstream out(record, std::ios::app);
    for (int i = 1; i < argc; ++i) out << argv[i] << "\n";
    out << "--\n";
  }
  const char* seconds = std::getenv("STANDIN_SECONDS");
  const auto end =
      std::chrono::steady_clock::now() + std::chrono::seconds(seconds ? std::atoi(seconds) : 600);
  while (std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return 0;
}
