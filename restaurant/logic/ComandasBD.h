#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

#include "core/rules/TDinero.h"
#include "core/rules/TTokenDocumento.h"
#include "restaurant/logic/CarritoComanda.h"
#include "tickets/TTicketCuenta.h"

class TConexionBD;

// A table as the order screen lists it, with its area.
struct TMesaServicio {
    int AreaID = 0;
    QString Area;
    int NodoID = 0;
    QString clave;
    QString descripcion;
    int numeroPersonas = 0;
    int status = 0;
    int tipo = 0;
};

// The company's restaurant switches read with the tables.
struct TSwitchesComanda {
    bool permiteCambiarVendedorComanda = false;
    bool imprimeComandaAlGrabar = false;
    bool imprimeCuentaAlPagar = false;
};

// An order not yet paid or cancelled (closed accounts included), with its waiter.
struct TComandaActiva {
    int folio = 0;
    int nodoComida = 0;
    int UsuarioID = 0;
    QString nombre;
};

struct TMesero {
    int UsuarioID = 0;
    QString nombre;
};

// The order screen's tables as it shows them: active tables in a listed state, by area name then
// description, with the company's switches from the first row; the orders not yet paid or cancelled;
// and this company's active mobile users other than the signed-in one, by name.
struct TServicioMesas {
    QVector<TMesaServicio> Mesas;
    TSwitchesComanda Switches;
    QVector<TComandaActiva> Activas;
    QVector<TMesero> Meseros;
};

// The waiter's open order at a table: what a further section continues.
struct TComandaAbierta {
    int id = 0;
    int folio = 0;
    int Seccion = 0;
    int Posicion = 0;
};

// One row of the order screen's table list.
struct TRenglonMesa {
    int Categoria = 0; // the area heading, numbered in the order areas first appear
    QString Area;
    int NodoID = 0;
    int status = 0;
    bool Habilitado = true;
    QString Texto;
    QString Imagen;
    QString Insignia;
};

// A dish as its detail page shows it.
struct TDetallePlato {
    int ID = 0;
    QString Clave;
    QString producto;
    QString Unidad;
    QString DatoAdicional1;
    TDinero PrecioVenta;
    TDinero pCompra;
    TDinero porcentajeImpuesto;
    QVector<QByteArray> Fotos; // by position; an entry may be empty
};

// The database side of the order screen, one company; every value bound, every failure ErrorBD.
class ComandasBD {
public:
    ComandasBD(TConexionBD* conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    // What the order screen reads to show its tables, in one request.
    TServicioMesas Servicio(int usuarioID) const;
    // Its statements, with :empresaID (and :usuarioID for the waiters), for a reference run of the same
    // texts.
    static QString SentenciaMesas();
    static QString SentenciaActivas();
    static QString SentenciaMeseros();
    std::optional<TComandaAbierta> ComandaAbierta(int usuarioID, int nodo) const;
    // Hands the waiter's open order to another waiter while the company allows it
    // (Configura.permiteCambiarVendedorComanda, read in the update itself); false when it no longer
    // matched or the company does not allow it.
    bool CambiaMesero(int usuarioID, int comandaID, int folio, int nuevo) const;
    // The order's notes as stored (the kitchen ticket of every section prints them).
    QString Observaciones(qint64 folio) const;

    // Closing and reopening an account, each one batch with its token: nothing changes unless the order
    // matches (the waiter's own, open or closed and unpaid, not cancelled), and then the table's status
    // changes with it. Answers whether it was changed, now or by an earlier attempt with the same token
    // (whose answer was lost): the same token again changes nothing more and answers true.
    bool CierraCuenta(int usuarioID, int comandaID, int nodo,
                      const QString& token = TTokenDocumento::Genera()) const;
    bool ReabreCuenta(int usuarioID, int nodo, const QString& token = TTokenDocumento::Genera()) const;
    // The table bill of an order by folio: its lines not cancelled, by diner then product name, priced at
    // the product's current first price.
    TTicketCuenta Cuenta(int folio) const;

    // The dish by id with its photos and price; nothing without an active product, without the
    // company's configuration or without its default sales customer.
    std::optional<TDetallePlato> DetallePlato(int productoID) const;
    // The kit's components (all ticked), by name.
    QVector<TIngredienteComanda> Componentes(int productoID) const;

private:
    TConexionBD* conexion_;
    int empresaID_;
};

namespace ListaMesas {
// The rows of the table list: a table whose active order is another waiter's is enabled only while free.
QVector<TRenglonMesa> Renglones(const QVector<TMesaServicio>& mesas, const QVector<TComandaActiva>& activas,
                                int usuarioID);
// The price level's list price in the company's tax mode, rounded to 2 decimals; 0 for an unknown level
// or mode.
TDinero PrecioVenta(const QVector<TDinero>& precios, int nivel, int desglosa, TDinero porcentajeImpuesto);
} // namespace ListaMesas
