// The persistent classes of the model, registered with the class registry by their stored
// names so that the legacy archive reader can create them.
#pragma once

// Registers every persistent class of the model once, in the order the program registers
// them; later calls do nothing. Every document's construction calls it.
void RegisterModelClasses();
