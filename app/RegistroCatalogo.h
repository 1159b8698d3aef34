#pragma once

// Registers the catalogue screens with the main menu: item 1 customers, item 2 products, item 3 kits,
// item 5 units of measure.
void RegistraPantallasCatalogo();
