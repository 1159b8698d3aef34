#pragma once

// Registers the company, configuration and print-settings screens with the main menu (items 19, 20
// and 21) and keeps the menu's logo and "Áreas de Comida" item in step with what they store.
void RegistraPantallasEmpresa();
