#pragma once

// The statistics screen in the main menu (item 17).
void RegistraPantallasEstadisticas();
