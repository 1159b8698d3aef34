/*
 * Builds the fixed table behind the profile editor: 51 switches, each tied to a menu key, to a
 * column of a rights table or to no storage of its own. The table is made once, on the first call
 * of Filas, and the lookups below search or index that same list. Row numbers are positions in it
 * and TPerfilDatos is indexed by them, so inserting, removing or moving an entry renumbers what
 * follows. GrupoConcedido joins the table to the key contract to derive a group's state from its
 * members' switches.
 */
#include "admin/logic/DerechosPerfil.h"

#include <QStringList>

#include "core/session/TContratoPermisos.h"

namespace DerechosPerfil {

// The position is the Categoria number of the rows. Index 5 has no row in Filas, whose entries use
// 0 to 4.
const QStringList& Categorias() {
    static const QStringList c = {
        QStringLiteral("Permisos de Catálogos"),         QStringLiteral("Permisos de Ventas"),
        QStringLiteral("Permisos de Compras"),           QStringLiteral("Permisos de Cuentas por Cobrar"),
        QStringLiteral("Permisos de Cuentas por Pagar"), QStringLiteral("Clave del Perfil")};
    return c;
}

const QVector<TDerechoPerfil>& Filas() {
    using A = TAlmacenDerecho;
    static const QVector<TDerechoPerfil> filas = [] {
        QVector<TDerechoPerfil> f;
        // The row number comes from the size before the append: the first entry gets row 1, and
        // with seven entries present the next gets row 8.
        auto clave = [&f](int cat, const QString& caption, int numero) {
            f.append({int(f.size()) + 1, caption, cat, A::Clave, numero, QString(), QString()});
        };
        // An empty par means that the parameter carries the column's own name. Clave stays 0 for
        // these rows, and FilaDeClave passes over them by their Almacen.
        auto columna = [&f](int cat, const QString& caption, A tabla, const QString& col,
                            const QString& par) {
            f.append({int(f.size()) + 1, caption, cat, tabla, 0, col, par.isEmpty() ? col : par});
        };
        clave(0, QStringLiteral("Clientes"), 2);
        clave(0, QStringLiteral("Productos"), 3);
        clave(0, QStringLiteral("Proveedores"), 4);
        clave(0, QStringLiteral("Unidades de Medida"), 5);
        clave(0, QStringLiteral("Formas de Pago"), 6);
        clave(0, QStringLiteral("Monedas"), 7);
        clave(0, QStringLiteral("Estados"), 8);
        clave(1, QStringLiteral("Cotizacion"), 10);
        clave(1, QStringLiteral("Remisión y Punto de Venta"), 11);
        clave(1, QStringLiteral("CFDI"), 12);
        clave(1, QStringLiteral("Kiosko de Venta"), 13);
        clave(1, QStringLiteral("Comandero"), 14);
        // The 13 is written out, not counted, and must equal FilaMonitor: twelve entries stand
        // before this one. Ninguno hides the row from FilaDeClave, so key 14 leads to row 12,
        // which stores it.
        f.append({13, QStringLiteral("Monitor de Preparación"), 1, A::Ninguno, 14, QString(), QString()});
        clave(1, QStringLiteral("Estadísticas"), 15);
        clave(1, QStringLiteral("Visor"), 16);
        for (int i = 1; i <= 4; ++i)
            columna(1, QStringLiteral("Precio %1").arg(i), A::Ventas, QStringLiteral("precio%1").arg(i), {});
        // Kept out of the loop because column and parameter differ in the case of their first
        // letter.
        columna(1, QStringLiteral("Precio 5"), A::Ventas, QStringLiteral("Precio5"),
                QStringLiteral("precio5"));
        columna(1, QStringLiteral("Corte de Venta"), A::Ventas, QStringLiteral("corteVenta"), {});
        columna(1, QStringLiteral("Corte de Caja"), A::Ventas, QStringLiteral("corteCaja"), {});
        // Sales and purchasing both have a column named descuento, so each gets its own parameter
        // name to keep the two values apart.
        columna(1, QStringLiteral("Descuento"), A::Ventas, QStringLiteral("descuento"),
                QStringLiteral("descuentoVenta"));
        columna(1, QStringLiteral("Editar Cotización"), A::Ventas, QStringLiteral("modificarCotizacion"), {});
        columna(1, QStringLiteral("Cancelar Remisión"), A::Ventas, QStringLiteral("cancelarRemision"), {});
        columna(1, QStringLiteral("Cancelar CFDI"), A::Ventas, QStringLiteral("cancelarCFDI"), {});
        columna(1, QStringLiteral("Cancelar Nota de Crédito"), A::Ventas, QStringLiteral("cancelarNC"), {});
        columna(1, QStringLiteral("Cancelar Comanda"), A::Ventas, QStringLiteral("cancelarComanda"), {});
        columna(1, QStringLiteral("Insertar Cliente Nuevo"), A::Ventas, QStringLiteral("clienteNuevo"), {});
        clave(2, QStringLiteral("Orden de Compra"), 18);
        clave(2, QStringLiteral("Recepción de Mercancía"), 19);
        clave(2, QStringLiteral("Devolución de Mercancía"), 20);
        clave(2, QStringLiteral("Ajustes"), 21);
        clave(2, QStringLiteral("Transferencias"), 22);
        clave(2, QStringLiteral("Gastos"), 23);
        clave(2, QStringLiteral("Visor"), 24);
        columna(2, QStringLiteral("Descuento"), A::Compras, QStringLiteral("descuento"),
                QStringLiteral("descuentoCompra"));
        columna(2, QStringLiteral("Cancelar Recepción de Mercancía"), A::Compras,
                QStringLiteral("cancelarRM"), {});
        columna(2, QStringLiteral("Cancelar Ajustes"), A::Compras, QStringLiteral("cancelarAjuste"), {});
        columna(2, QStringLiteral("Cancelar Transferencias"), A::Compras,
                QStringLiteral("cancelarTransferencia"), {});
        columna(2, QStringLiteral("Cancelar Devolución de Mercancía"), A::Compras,
                QStringLiteral("cancelarDM"), {});
        columna(2, QStringLiteral("Cancelar Gastos"), A::Compras, QStringLiteral("cancelarGasto"), {});
        columna(2, QStringLiteral("Insertar Proveedor Nuevo"), A::Compras, QStringLiteral("proveedorNuevo"),
                QStringLiteral("Nuevoproveedor"));
        clave(3, QStringLiteral("Cuentas por Cobrar"), 26);
        columna(3, QStringLiteral("Bloquear Crédito"), A::CxC, QStringLiteral("bloquearCredito"), {});
        columna(3, QStringLiteral("Desbloquear Crédito"), A::CxC, QStringLiteral("desbloquearCredito"), {});
        columna(3, QStringLiteral("Cancelar Pago de Remisión"), A::CxC,
                QStringLiteral("cancelarPagoRemision"), {});
        columna(3, QStringLiteral("Cancelar Pago de CFDI"), A::CxC, QStringLiteral("cancelarPagoCFDI"), {});
        clave(3, QStringLiteral("Visor"), 27);
        clave(4, QStringLiteral("Cuentas por Pagar"), 29);
        clave(4, QStringLiteral("Visor"), 30);
        return f;
    }();
    return filas;
}

// Expects a row from 1 to 51 and does not check it: row 1 is index 0, while 0 or 52 falls outside
// the list.
const TDerechoPerfil& Fila(int fila) {
    return Filas()[fila - 1];
}

// Returns copies in the order of Filas; for CxC these are the four rows 45 to 48.
QVector<TDerechoPerfil> FilasDeTabla(TAlmacenDerecho tabla) {
    QVector<TDerechoPerfil> r;
    for (const TDerechoPerfil& d : Filas())
        if (d.Almacen == tabla)
            r << d;
    return r;
}

int FilaDeClave(int numeroClave) {
    for (const TDerechoPerfil& d : Filas())
        if (d.Almacen == TAlmacenDerecho::Clave && d.Clave == numeroClave)
            return d.Fila;
    return 0;
}

// Ors the switches of the group's member keys, stopping at the first one that is on. A group
// without members gives false.
bool GrupoConcedido(const TPerfilDatos& d, int numeroGrupo) {
    for (const TClaveContrato& k : ContratoPermisos::Claves()) {
        if (k.Grupo || k.NumeroGrupo != numeroGrupo)
            continue;
        // A key without an editor row gives 0, the unused index of Derecho, and is passed over.
        const int fila = FilaDeClave(k.Numero);
        if (fila > 0 && d.Derecho[fila])
            return true;
    }
    return false;
}

} // namespace DerechosPerfil
