#pragma once

// Registers the security screens with the main menu: item 23 access profiles, item 24 users, item 25
// the audit log.
void RegistraPantallasUsuarios();
