#pragma once
#include <QString>

class TConsultaBD;

// The print switches of one kind of document, read from the company's row of ConfiguraImpresiones
// by the column suffix of that kind ("Remision", "Cotizacion", "OC", "RM", "DM", "CC").
struct TTicketImpresion {
    bool ImprimeLogotipo = false;
    bool ImprimeEmail = false;
    QString Adicional;
    QString Pie;
    bool ImprimeQR = false; // only quotations read theirs

    // The statement of the writing screens' dataset ConsultarConfiguracionImpresiones.
    static QString Sentencia();
    // The switches of the suffix from the dataset's current row; an empty suffix, a closed dataset or a
    // company without a row give everything off, as documents without settings of their own print.
    static TTicketImpresion Lee(const TConsultaBD& consulta, const QString& sufijo);
};
