#pragma once
// Scenario files of the simulated bus (README.md describes the format) and the shared state file of
// the drop-in library.
#include "simulator/SimBus.h"

#include <iosfwd>
#include <string>

// Adds the scenario's devices to the bus in file order. False with a message naming the line on the
// first thing it cannot read; what was read before stays.
bool LoadScenario(std::istream& in, SimBus& bus, std::string& error);

// A scenario names its data.log mirrors without a folder, so one scenario serves every user: they go
// beside the state file, or into a folder of their own in the temporary directory without one, and are
// written there. Never into the folder a program happens to run in.
void PlaceLogMirrors(SimBus& bus, const std::string& stateFile);
// The folder of the state file, or that folder of its own: the mirrors and the device nodes go there.
std::string SimulatorFolder(const std::string& stateFile);

void SaveBusState(std::ostream& out, const SimBus& bus);
void LoadBusState(std::istream& in, SimBus& bus);
