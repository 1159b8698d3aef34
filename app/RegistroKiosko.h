#pragma once

// Registers the kiosk sales screen: its row of the sales operation picker, the customer picker its
// windows open and the restaurant control they read from the main menu.
void RegistraPantallasKiosko();
