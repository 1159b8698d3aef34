#pragma once

// Registers the sales screens: main menu item 11 the sales operation picker, its rows' openers, the
// customer picker of the sale windows and the restaurant control they read from the main menu.
void RegistraPantallasVentas();
