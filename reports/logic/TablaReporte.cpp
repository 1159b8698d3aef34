#include "reports/logic/TablaReporte.h"

#include <QFile>

#include "common/LibroXls.h"

namespace {

LibroXls::Celda Xls(const CeldaReporte& c) {
    if (c.EsNumero)
        return LibroXls::Celda::Numero(c.Numero.ADouble());
    if (c.Texto.isEmpty())
        return LibroXls::Celda();
    return LibroXls::Celda::Texto(c.Texto.toStdU16String());
}

// A stored flag or whole number as its text; NULL as `nulo`.
QString TextoEntero(const QVariant& v, const QString& nulo) {
    if (v.isNull())
        return nulo;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && d == static_cast<double>(static_cast<qint64>(d)))
        return QString::number(static_cast<qint64>(d));
    return v.toString();
}

// The rows of a report in pages: a whole catalogue in one answer would pass what the server may send
// back. The order ends on the product's id so the pages neither skip nor repeat a row.
QVector<QVector<QVariant>> Filas(TConexionBD& conexion, const QString& sql, int empresaID) {
    constexpr int Pagina = 20000;
    QVector<QVector<QVariant>> filas;
    for (int desde = 0;; desde += Pagina) {
        TResultadoBD r =
            conexion.Ejecuta(sql + QStringLiteral(", A.ID Limit :limite Offset :desde"),
                             {{":empresaID", empresaID}, {":limite", Pagina}, {":desde", desde}});
        const int n = r.Filas.size();
        if (filas.isEmpty())
            filas = std::move(r.Filas);
        else
            filas += r.Filas;
        if (n < Pagina)
            return filas;
    }
}

} // namespace

bool TablaReporte::GuardaXls(const QString& ruta) const {
    constexpr int PorHoja = static_cast<int>(LibroXls::MaxFilas) - 1;
    LibroXls libro;
    LibroXls::Fila cabecera;
    for (const QString& e : Encabezados)
        cabecera.push_back(LibroXls::Celda::Texto(e.toStdU16String()));
    int desde = 0;
    int hoja = 1;
    do {
        std::vector<LibroXls::Fila> filas;
        const int hasta = std::min<int>(Filas.size(), desde + PorHoja);
        filas.reserve(hasta - desde + 1);
        filas.push_back(cabecera);
        for (int r = desde; r < hasta; ++r) {
            LibroXls::Fila f;
            f.reserve(Filas[r].size());
            for (const CeldaReporte& c : Filas[r])
                f.push_back(Xls(c));
            filas.push_back(std::move(f));
        }
        if (!libro.AgregaHoja("Hoja" + std::to_string(hoja++), std::move(filas)))
            return false;
        desde = hasta;
    } while (desde < Filas.size());
    return libro.Guarda(QFile::encodeName(ruta).toStdString());
}

namespace ReportesProductos {

QString NombreArchivo(const QString& prefijo, const QDate& fecha) {
    return prefijo + fecha.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".xls");
}

TablaReporte CatalogoProductos(TConexionBD& conexion, int empresaID) {
    const QString sql = QStringLiteral(
        "Select C.linea, A.clave, A.producto as descripcion, B.unidad, A.clavesat, "
        "ifnull(A.existencia, 0) as existencia, ifnull(A.pCompra, 0) as costo, "
        "ifnull(A.manejaInventarios, 0) as inventariable, ifnull(A.requiereAutorizacionVenta, 0) as "
        "autorizable, "
        "ifnull(A.manejaSeries, 0) as seriable, ifnull(A.esPaquete, 0) as kit, ifnull(A.Recurrente, 0) as "
        "mensual, "
        "ifnull(A.caduca, 0) as caduca, ifnull(A.MostrarKioskoPV, 0) as kiosko, A.OrdenKiosko as orden, "
        "ifnull(A.utilizaBascula, 0) as bascula, A.precio as precio1, A.precio2, A.precio3, A.precio4, "
        "A.precio5, A.precioAbierto as abierto, A.porcentajeImpuesto as iva, A.ieps, "
        "A.DatoAdicional1 as adicional, A.codigobarra, A.maximo, A.minimo "
        // Outer joins: a product whose line or unit row is missing is still part of the catalogue.
        "From Productos A Left Join Unidades B On B.empresaID = A.empresaID and B.id = A.unidad "
        "Left Join Lineas C On C.empresaID = A.empresaID and C.id = A.linea "
        "Where A.empresaID = :empresaID "
        "Order by C.Linea, A.Producto");
    const QVector<QVector<QVariant>> filas = Filas(conexion, sql, empresaID);
    TablaReporte t;
    t.Encabezados =
        QStringList{"Linea",     "Clave",         "Descripcion", "Unidad",   "ClaveSAT", "Existencia",
                    "Costo",     "Inventariable", "Autorizable", "Seriable", "Kit",      "Mensual",
                    "Caduca",    "Kiosko",        "Orden",       "Bascula",  "Precio1",  "Precio2",
                    "Precio3",   "Precio4",       "Precio5",     "Abierto",  "Iva",      "Ieps",
                    "Adicional", "Codigobarra",   "Maximo",      "Minimo",   "Proveedor"};
    t.Anchos = {120, 80, 250, 0,  0,  90, 90, 0,  0,  0,  0,  0,  0,  0, 0,
                0,   90, 90,  90, 90, 90, 0,  90, 90, 80, 80, 80, 80, 0};
    // Query columns shown as numbers; the rest as text.
    const QVector<int> numeros{5, 6, 16, 17, 18, 19, 20, 22, 23, 26, 27};
    const QVector<int> enteros{7, 8, 9, 10, 11, 12, 13, 14, 15, 21};
    t.ADerecha = QVector<bool>(29, false);
    for (int c : numeros)
        t.ADerecha[c] = true;
    t.Filas.reserve(filas.size());
    for (const auto& f : filas) {
        QVector<CeldaReporte> fila;
        fila.reserve(29);
        for (int c = 0; c < 28; ++c) {
            const QVariant& v = f.value(c);
            if (numeros.contains(c))
                fila.append(CeldaReporte::DeNumero(TDinero::DeVariant(v)));
            else if (enteros.contains(c))
                fila.append(CeldaReporte::DeTexto(TextoEntero(v, QString())));
            else
                fila.append(CeldaReporte::DeTexto(v.isNull() ? QString() : v.toString()));
        }
        fila.append(CeldaReporte::DeTexto(QString())); // Proveedor: the product records none
        t.Filas.append(std::move(fila));
    }
    t.Productos = t.Filas.size();
    return t;
}

TablaReporte ValorInventario(TConexionBD& conexion, int empresaID) {
    const QString sql = QStringLiteral(
        "Select A.Clave, A.Producto, ifnull(A.pCompra, 0) as pCompra, ifnull(A.existencia, 0) as existencia, "
        "ifnull(A.pCompra * A.existencia, 0) as ValorInventario, B.Unidad, C.linea, "
        "ifnull(A.precio * A.existencia, 0) as ValorInventarioPrecio1, "
        "ifnull(A.precio2 * A.existencia, 0) as ValorInventarioPrecio2, "
        "ifnull(A.precio3 * A.existencia, 0) as ValorInventarioPrecio3, "
        "ifnull(A.precio4 * A.existencia, 0) as ValorInventarioPrecio4, "
        "ifnull(A.precio5 * A.existencia, 0) as ValorInventarioPrecio5 "
        "From Productos A Left Join Unidades B On B.empresaID = A.empresaID and B.id = A.unidad "
        "Left Join Lineas C On C.empresaID = A.empresaID and C.id = A.linea "
        "Where A.empresaID = :empresaID and ifnull(A.existencia, 0) > 0 and ifnull(A.pCompra, 0) > 0 "
        "Order by C.Linea, A.Producto");
    const QVector<QVector<QVariant>> filas = Filas(conexion, sql, empresaID);
    TablaReporte t;
    t.Encabezados = QStringList{"Línea",          "Clave",          "Descripción",      "Unidad",
                                "Costo",          "Existencia",     "Valor Inventario", "Valor Precio 1",
                                "Valor Precio 2", "Valor Precio 3", "Valor Precio 4",   "Valor Precio 5"};
    t.Anchos = {120, 80, 250, 0, 120, 150, 150, 150, 150, 150, 150, 150};
    t.ADerecha = {false, false, false, false, true, true, true, true, true, true, true, true};
    auto texto = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    QVector<TDinero> sumas(6);
    for (const auto& f : filas) {
        QVector<CeldaReporte> fila{CeldaReporte::DeTexto(texto(f.value(6))),
                                   CeldaReporte::DeTexto(texto(f.value(0))),
                                   CeldaReporte::DeTexto(texto(f.value(1))),
                                   CeldaReporte::DeTexto(texto(f.value(5))),
                                   CeldaReporte::DeNumero(TDinero::DeVariant(f.value(2))),
                                   CeldaReporte::DeNumero(TDinero::DeVariant(f.value(3)))};
        for (int k = 0; k < 6; ++k) {
            const TDinero v = TDinero::DeVariant(f.value(k == 0 ? 4 : 6 + k));
            sumas[k] += v;
            fila.append(CeldaReporte::DeNumero(v));
        }
        t.Filas.append(fila);
    }
    t.Productos = t.Filas.size();
    if (t.Productos > 0) {
        QVector<CeldaReporte> totales(5, CeldaReporte::DeTexto(QString()));
        totales.append(CeldaReporte::DeTexto(QStringLiteral("Totales")));
        for (const TDinero& s : sumas)
            totales.append(CeldaReporte::DeNumero(s));
        t.Filas.append(totales);
    }
    t.Total = sumas[0];
    return t;
}

} // namespace ReportesProductos
