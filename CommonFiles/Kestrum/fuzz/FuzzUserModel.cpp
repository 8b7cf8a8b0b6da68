// Fuzz target of the user-model reader: the process builds one human from the data set's files
// (with the default user model as its current one), and each input is read over it as the next
// user model: motor table (into the joints and the IK chains), strengths, gait values, senses,
// dexterity, Fitts values, cognitive parameters and disabilities. Building the human once makes an
// input cost one file read instead of a whole human.
#include "HumanFuzzSupport.h"

namespace {

HumanModel* human() {
  static HumanModel* built = [] {
    KestrumObject::SetSimulationLevel(1);
    HumanModel* made = new HumanModel();
    made->Create(kestrumfuzz::kHumanoid, kestrumfuzz::kAvatar, kestrumfuzz::kTrainer,
                 kestrumfuzz::kDefaultUser, kestrumfuzz::kDefaultUser, Cal3DModule::MT_RamsisMan);
    return made;
  }();
  return built;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  HumanModel* model = human();
  vantor::fuzz::InputFile file(data, size, "user.usi");
  try {
    model->ReadUserModel(file.Path());
  } catch (const KestrumFatalError&) {
    // A malformed file ends with its numbered message; the human keeps what was read before.
  }
  return 0;
}
