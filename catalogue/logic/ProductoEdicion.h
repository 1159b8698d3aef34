#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "core/rules/TDinero.h"
#include "core/rules/TTokenDocumento.h"

class TPlanRegistro;

class TConexionBD;

// The columns of a product the editor reads and writes.
struct TProductoEdicion {
    QString clave, producto, claveSAT, datoAdicional1, codigoBarra;
    int unidad = 0, moneda = 0;
    double existencia = 0;
    TDinero pCompra;
    bool manejaInventarios = true, requiereAutorizacionVenta = false, manejaSeries = false, esPaquete = false,
         recurrente = false, caduca = false, mostrarKioskoPV = false, utilizaBascula = false,
         bonificaPuntos = false, activo = true;
    TDinero precio[5];
    int precioAbierto = 0;
    TDinero porcentajeImpuesto, ieps, porcentajeBonificacion; // percentages
    double maximo = 0, minimo = 0, peso = 0;
};

// A stored product with its position-1 photo (empty when it has none).
struct TProductoLeido {
    TProductoEdicion Datos;
    QByteArray Foto, Miniatura;
};

// A currency of the company as the editor offers it.
struct TMonedaProducto {
    int ID = 0;
    QString descripcion;
    TDinero tipoCambioVenta;
    bool multiplica = false;
};

// The company's settings for new products, read with its currencies; a company without currencies has
// none of them (all zero or empty).
struct TConfiguracionProductos {
    QVector<TMonedaProducto> Monedas;
    int unidadDefault = 0, monedaDefault = 0;
    QString claveSAT;
    bool lotesYCaducidades = false, series = false, capInvInicial = false, autoNumera = false;
    int idProducto = 1; // the largest product id of the company plus 1
};

// The texts of the five required rows as the editor shows them.
struct TRequeridosProducto {
    QString clave, producto, unidad, moneda, claveSAT;
};

// The editor's checks, in order: the message of the first that fails, or the empty text. `claveExiste`
// is asked only for a new product, with the trimmed code.
QString ValidaProducto(const TRequeridosProducto& r, bool nuevo,
                       const std::function<bool(const QString&)>& claveExiste);

// What the save does with the product's photo.
enum class AccionFoto { Nada, Guarda, Elimina };
// `estado`: 0 no stored photo, 1 the stored photo is loaded, 2 the user removed it.
AccionFoto DecideFoto(bool nuevo, int estado, bool hayFotoNueva);

// The product editor's statements for one company. Each call on its own datasets; a failing statement
// raises ErrorBD, and a save is one batch with its audit row and photo (TPlanRegistro), so a failure
// leaves nothing written and the same token stores it once.
class ProductoEdicionBD {
public:
    ProductoEdicionBD(TConexionBD* conexion, int empresaID) : c_(conexion), empresaID_(empresaID) {}

    TConfiguracionProductos Configuracion() const;
    std::optional<TProductoLeido> Lee(int productoID) const;
    bool ClaveExiste(const QString& clave) const;
    // Inserts the product into the line, audits it and stores the photo when `foto` is set; the new id.
    int Inserta(int usuarioID, int lineaID, const TProductoEdicion& p, AccionFoto foto,
                const QByteArray& imagen, const QByteArray& miniatura,
                const QString& token = TTokenDocumento::Genera()) const;
    // Rewrites the product. Stock and cost are written only when the user edited them, so moves made
    // while the editor was open are kept. False, with nothing written, when the product is gone.
    bool Modifica(int usuarioID, int productoID, const TProductoEdicion& p, bool escribeExistencia,
                  bool escribeCosto, AccionFoto foto, const QByteArray& imagen, const QByteArray& miniatura,
                  const QString& token = TTokenDocumento::Genera()) const;

private:
    // The photo's steps, with the values ":Foto" and ":Miniatura".
    static void GuardaFoto(TPlanRegistro& plan, AccionFoto foto);
    TConexionBD* c_;
    int empresaID_;
};
