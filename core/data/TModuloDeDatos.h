#pragma once
#include <QObject>

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"

// The columns of a PagosRemision row given as expressions, so a store plan that takes the folio or
// the document inside its batch writes the same row as one that binds them: the defaults are the
// names bound for each, an applied amount equal to the amount and a factor of 1.
struct TColumnasPagoRemision {
    QString Folio = QStringLiteral(":folio");
    QString IDRemision = QStringLiteral(":idRemision");
    QString FolioRemision = QStringLiteral(":folioRemision");
    QString Observaciones = QStringLiteral(":observaciones");
    QString ImporteAplicado = QStringLiteral(":importe");
    QString FactorAplicado = QStringLiteral("1");
};

// The data module: the one remote connection and the datasets that several screens share: the sign-in
// query and the selected company's data. Routines and data classes make their own dataset per call on
// ConexionBD instead of sharing scratch ones; each document's rows are written by its store plan.
class TModuloDeDatos : public QObject {
    Q_OBJECT
public:
    explicit TModuloDeDatos(QObject* parent = nullptr);
    ~TModuloDeDatos() override;

    TConexionBD* ConexionBD;

    TConsultaBD* TablaLogeoLocalBD;
    TConsultaBD* DatosEmpresa;

    // The one insert of a payment on a sales note; its description names the note's folio.
    static QString TextoRegistraPago(const TColumnasPagoRemision& columnas = TColumnasPagoRemision());

private:
    TConsultaBD* Nuevo(const QString& nombre, const QString& sql = QString());
};

extern TModuloDeDatos* ModuloDeDatos;
