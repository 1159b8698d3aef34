#pragma once

// Registers the report and data-exchange screens: main menu item 27 the product utilities (with the
// product list in kardex mode for its kardex row) and item 28 the Excel import.
void RegistraPantallasReportes();
