#pragma once
// Scenario files of the simulated bus (README.md describes the format) and the shared state file of
// the drop-in library.
#include "simulator/SimBus.h"

#include <iosfwd>
#include <string>

// Adds the scenario's devices to the bus in file order. False with a message naming the line on the
// first thing it cannot read; what was read before stays.
bool LoadScenario(std::istream& in, SimBus& bus, std::string& error);

void SaveBusState(std::ostream& out, const SimBus& bus);
void LoadBusState(std::istream& in, SimBus& bus);
