#pragma once

// Registers the restaurant screens: main menu item 6 the dining areas catalogue, and the order screen
// and the preparation monitor as rows of the sales operation picker.
void RegistraPantallasRestaurante();
