#pragma once
class TConsultaBD;
class TVistaRegistro;

// Binds the customer editor's rows to the insert or update statement: texts trimmed and cleaned, the
// catalogue rows by their stored key, numbers read with "." as separator. An empty row binds no value
// (the column gets NULL), except the name and "¿Es Hombre?", which are always bound.
void VinculaValoresCliente(TConsultaBD* consulta, const TVistaRegistro* filas);
