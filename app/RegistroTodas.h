#pragma once

// Registers every subsystem's screens with the main menu, in the order the program starts them.
void RegistraTodasLasPantallas();
