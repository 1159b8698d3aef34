#pragma once

// Registers the quote window: its row of the sales operation picker and the customer and stored-quote
// pickers its windows open.
void RegistraPantallasCotizaciones();
