#pragma once

// Registers the administration screens with the main menu: item 7 payment methods, item 8 currencies,
// item 9 states.
void RegistraPantallasAdmin();
