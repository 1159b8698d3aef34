#pragma once

// Registers the record viewer's reprints that a document's own ticket lays out from its stored rows:
// the sales note.
void RegistraReimpresionesVisor();
