#pragma once
#include <QObject>

#include "core/TConexionBD.h"
#include "core/TConsultaBD.h"

// The data module: the one remote connection and the datasets that several screens share (the
// document inserts, so every screen that stores a document writes the same row, and scratch datasets).
class TModuloDeDatos : public QObject {
    Q_OBJECT
public:
    explicit TModuloDeDatos(QObject* parent = nullptr);
    ~TModuloDeDatos() override;

    TConexionBD* ConexionBD;

    TConsultaBD* TablaLogeoLocalBD;
    TConsultaBD* ConsultaConexionLocal;
    TConsultaBD* ConsultaConexionLocal2;
    TConsultaBD* Clientes;
    TConsultaBD* Configuracion;
    TConsultaBD* AuditoriasSistema;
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

private:
    TConsultaBD* Nuevo(const QString& nombre, const QString& sql = QString());
};

extern TModuloDeDatos* ModuloDeDatos;
