#pragma once
#include "core/data/TConexionBD.h"

class TVistaRegistro;

// The customer editor's rows as the values of an insert or update (ClientesBD::Columnas()): texts trimmed
// and cleaned, the catalogue rows by their stored key, numbers read with "." as separator. An empty row
// gives no value (the column gets NULL), except the name and "¿Es Hombre?", which always have one for a
// new customer; a stored customer whose "¿Es Hombre?" was never answered (the row empty) keeps NULL.
TParametrosBD ValoresCliente(const TVistaRegistro* filas, bool guardado = false);
