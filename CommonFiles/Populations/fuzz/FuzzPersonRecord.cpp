// Fuzz target of the reader of a user model's person and population elements: the input is read
// as a user model's text, and as a file.
#include <string>

#include "FuzzInput.h"
#include "PersonRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  populations::ParsePersonRecord(std::string(reinterpret_cast<const char*>(data), size));
  vantor::fuzz::InputFile file(data, size, "user.usi");
  populations::ReadPersonRecord(file.Path());
  return 0;
}
