#pragma once
#include <QDateTime>

#include "tickets/TTicketDatos.h"
#include "tickets/TTicketDocumento.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketMedidor.h"

// The roll-ticket layout. The measuring pass runs the block sequence without drawing and gives the
// page height and the amount column; the drawing pass runs it again on a page of that height and
// records every drawing step. Nothing is drawn here: TTicketPDF renders the steps.
class TTicketDiseno {
public:
    TTicketDiseno(const TTicketEntorno& entorno, TTicketMedidor& medidor);

    // Measuring pass: the page height in points; anchoImporte receives the amount column width.
    double Mide(const TTicketDatos& datos, double& anchoImporte);
    // Drawing pass on a page of the given height with the amount column the measuring pass found.
    TTicketDocumento Dibuja(const TTicketDatos& datos, double alto, double anchoImporte);
    // Both passes.
    TTicketDocumento Compone(const TTicketDatos& datos);

    static constexpr double Margen = 5;
    static constexpr double AltoLogotipo = 100;
    // millimetres × 72 / 25.4
    static double AnchoPagina(int milimetros);
    // "dd/mmm/yyyy hh:nn:ss" with Spanish month abbreviations: "07/mar/2025 14:05:09".
    static QString FormatoFecha(const QDateTime& fecha);
    // A font size of the settings as printed: points, or for TamanosEn96 the whole points not above
    // size × 72 / 96 (0 counting as 12).
    static double TamanoImpreso(int tamano, bool en96);

private:
    enum class Modo { Mide, Dibuja };
    double Recorre(const TTicketDatos& d, Modo modo, double anchoImporte);

    void FilaEnvuelta(const QString& bloque, const QString& texto, double x0, const TTicketEstilo& estilo,
                      Qt::Alignment alineacion, const QColor& color, double avance = 2);
    void ImporteDerecho(const QString& bloque, const QString& texto, const TTicketEstilo& estilo,
                        const QColor& color);
    void Separador();
    void LineaDetalle(const QString& descripcion, const QString& importe, const TTicketEstilo& estilo,
                      const QColor& color);
    void FilaTotal(const QString& bloque, const QString& texto, const TTicketEstilo& estilo);
    void Columnas(const TTicketDatos& d, const TTicketEstilo& estilo);
    // Words too wide for the column get break points, so that no text runs into the amounts.
    QString PartePalabras(const QString& texto, const TTicketEstilo& estilo, double ancho);

    QSizeF MideLinea(const TTicketEstilo& estilo, const QString& texto);
    QSizeF MideEnvuelto(const TTicketEstilo& estilo, const QString& texto, double ancho, Qt::Alignment a);
    void Agrega(const TTicketOperacion& o);

    const TTicketEntorno& entorno_;
    TTicketMedidor& medidor_;
    Modo modo_ = Modo::Mide;
    double W_ = 0;
    double D_ = 0;
    double cursor_ = 0;
    double ultimoAlto_ = 0; // height of the text measured last
    QVector<TTicketOperacion> operaciones_;
};
