#pragma once
#include <QString>
#include <QStringList>

// The checks of the customer editor's next button, in the order the user is told about them.
// filas: the 27 row descriptions. Answers the message of the first failing check, or the empty text.
QString ValidaCliente(const QStringList& filas);
