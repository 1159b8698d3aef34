#pragma once

// Registers the purchasing screens: main menu item 4 the supplier list, item 12 the purchase operation
// picker (its four documents are its own; the expenses row is registered with TComprasF::RegistraOperacion).
void RegistraPantallasCompras();
