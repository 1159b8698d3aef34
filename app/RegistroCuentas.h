#pragma once

// Registers the account screens: main menu item 13 accounts receivable, item 14 accounts payable.
void RegistraPantallasCuentas();
