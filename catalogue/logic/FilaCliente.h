#pragma once
#include <QString>

// How a customer is drawn in the customer list; the list and the editor's refresh share it.
namespace FilaCliente {

// html: "<b>name (telephone)<br><font color=...>address</font></b>"; plain: "name (telephone) address".
// The telephone part is left out when there is none. Values are escaped, so a name is never markup.
QString Texto(const QString& nombre, const QString& telefono, const QString& domicilio, bool html);

// "Empresa" for a 12-character RFC (a company's), otherwise "Hombre" or "Mujer".
QString Icono(const QString& rfc, bool esHombre);

} // namespace FilaCliente
