#pragma once

// Registers the application core's own screens with the main menu (the record viewer).
void RegistraPantallasNucleo();
