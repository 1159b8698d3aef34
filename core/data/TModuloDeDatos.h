#pragma once
#include <QObject>

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"

// The data module: the one remote connection and the datasets that several screens share: the document
// inserts (so every screen that stores a document writes the same row; they wait for the document
// writers), the sign-in query and the selected company's data. Routines and data classes make their own
// dataset per call on ConexionBD instead of sharing scratch ones.
class TModuloDeDatos : public QObject {
    Q_OBJECT
public:
    explicit TModuloDeDatos(QObject* parent = nullptr);
    ~TModuloDeDatos() override;

    TConexionBD* ConexionBD;

    TConsultaBD* TablaLogeoLocalBD;
    TConsultaBD* Clientes;
    TConsultaBD* Configuracion;
    TConsultaBD* DatosEmpresa;

    TConsultaBD* Remision;
    TConsultaBD* RemisionDetalle2;
    TConsultaBD* RemisionPagos;
    TConsultaBD* RegistraPago;
    TConsultaBD* Cotizacion;
    TConsultaBD* CotizacionDetalle;
    TConsultaBD* Requisicion;
    TConsultaBD* RequisicionDetalle;
    TConsultaBD* OrdenCompra;
    TConsultaBD* OrdenCompraDetalle;
    TConsultaBD* DevolucionOrdenCompra;
    TConsultaBD* DevolucionOrdenCompraDetalle;
    TConsultaBD* AjusteProductos;
    TConsultaBD* AjusteProductosDetalle;

    // The text of RegistraPago with the folio, the applied amount and its factor given as expressions
    // (":folio", ":importe" and "1" give the dataset's own text), so a store plan that takes the folio
    // inside its transaction writes the same row the dataset does.
    static QString TextoRegistraPago(const QString& folio = QStringLiteral(":folio"),
                                     const QString& importeAplicado = QStringLiteral(":importe"),
                                     const QString& factorAplicado = QStringLiteral("1"));

private:
    TConsultaBD* Nuevo(const QString& nombre, const QString& sql = QString());
};

extern TModuloDeDatos* ModuloDeDatos;
