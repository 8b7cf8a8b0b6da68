#pragma once
// What the scenario fuzz targets share: the input written as a scenario file and loaded by the
// process's simulation, which replaces the scenario of the previous input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KestrumFuzzSupport.h"
#include "Simulation/Simulation.h"

namespace kestrumfuzz {

// The input as "scenario.xml", loaded by the simulation that `simulationFor` gives for the
// input's folder; `loaded` then runs with that simulation and folder when the scenario loads. A
// malformed scenario ends with its numbered message.
inline void LoadScenarioInput(const uint8_t* data, std::size_t size,
                              Simulation* (*simulationFor)(const std::string& folder),
                              void (*loaded)(Simulation* simulation, const std::string& folder)) {
  Prepare();
  vantor::fuzz::InputFile file(data, size, "scenario.xml");
  Simulation* simulation = simulationFor(file.Folder());
  simulation->SetScenarioFile(file.Path().c_str());
  try {
    if (simulation->LoadScenarioFile()) loaded(simulation, file.Folder());
  } catch (const KestrumFatalError&) {
    // Expected: the simulation keeps an empty task engine.
  }
}

}  // namespace kestrumfuzz
