#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

// What every ticket reads besides its own data: the device's print settings and the user of the
// signed-in context, and the selected company's row of Empresa.
struct TTicketEntorno {
    int AnchoImpresionMM = 57;
    int TamanoFuenteDatosEmpresa = 13;
    int TamanoFuenteCabecera = 12;
    int TamanoFuenteDatosDetalle = 12;
    int TamanoFuentePiePagina = 10;
    QString NombreDeUsuario;
    int IDusuario = 0;

    QByteArray Logotipo2; // PNG, the 300 x 300 copy of the logo
    QString NombreEmpresaLargo;
    QString CalleDomicilio;
    QString NumeroExterior;
    QString Municipio;
    QString Estado;
    QString Telefono;
    QString Email;

    QDateTime Fecha = QDateTime::currentDateTime(); // printed in the header

    // From Sesion() and the data module's DatosEmpresa (opened for the selected company when it is
    // not open yet). Raises ErrorBD when the company cannot be read.
    static TTicketEntorno Actual();
};
