#include "reports/logic/TablaReporte.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>

#include "common/LibroXls.h"

namespace {

// A sheet of the workbook read straight from the report: the header, then rows [desde, hasta).
class HojaReporte : public LibroXls::Fuente {
public:
    HojaReporte(const TablaReporte& t, int desde, int hasta) : t_(t), desde_(desde), hasta_(hasta) {
        columnas_ = t.Encabezados.size();
        for (int r = desde; r < hasta; ++r)
            columnas_ = std::max<std::size_t>(columnas_, t.Filas[r].size());
    }
    std::size_t Filas() const override { return std::size_t(hasta_ - desde_) + 1; }
    std::size_t Columnas() const override { return columnas_; }
    LibroXls::Celda::Tipo Tipo(std::size_t r, std::size_t c) const override {
        if (r == 0)
            return c < std::size_t(t_.Encabezados.size()) ? LibroXls::Celda::Tipo::Texto
                                                          : LibroXls::Celda::Tipo::Vacia;
        const QVector<CeldaReporte>& f = t_.Filas[desde_ + int(r) - 1];
        if (c >= std::size_t(f.size()))
            return LibroXls::Celda::Tipo::Vacia;
        return f[int(c)].EsNumero ? LibroXls::Celda::Tipo::Numero : LibroXls::Celda::Tipo::Texto;
    }
    double Numero(std::size_t r, std::size_t c) const override {
        return t_.Filas[desde_ + int(r) - 1][int(c)].Numero.ADouble();
    }
    std::u16string_view Texto(std::size_t r, std::size_t c) const override {
        const QString& t = r == 0 ? t_.Encabezados[int(c)] : t_.Filas[desde_ + int(r) - 1][int(c)].Texto;
        const QStringView v(t);
        return std::u16string_view(v.utf16(), std::size_t(v.size()));
    }

private:
    const TablaReporte& t_;
    int desde_, hasta_;
    std::size_t columnas_ = 0;
};

// A stored flag or whole number as its text; NULL as `nulo`.
QString TextoEntero(const QVariant& v, const QString& nulo) {
    // Flags and kiosk orders are small: their texts are shared rather than made once per cell.
    static const QVector<QString> pequenos = [] {
        QVector<QString> t;
        for (int i = 0; i < 1000; ++i)
            t.append(QString::number(i));
        return t;
    }();
    const auto texto = [](qint64 n) {
        return n >= 0 && n < pequenos.size() ? pequenos[int(n)] : QString::number(n);
    };
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return nulo;
    case QMetaType::LongLong:
        return texto(*static_cast<const qlonglong*>(v.constData()));
    default:
        break;
    }
    if (v.isNull())
        return nulo;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && std::abs(d) < 9.2e18 && d == static_cast<double>(static_cast<qint64>(d)))
        return texto(static_cast<qint64>(d));
    return v.toString();
}

// Compares two texts in code point order, which is the byte order of their UTF-8 (SQLite's BINARY):
// UTF-16 code units sort a character past U+FFFF, a surrogate, before U+E000..U+FFFF.
int ComparaTexto(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        if (x >= 0xD800 && y >= 0xD800) {
            x = x >= 0xE000 ? char16_t(x - 0x800) : char16_t(x + 0x2000);
            y = y >= 0xE000 ? char16_t(y - 0x800) : char16_t(y + 0x2000);
        }
        return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// A value as SQLite's ORDER BY compares it under the BINARY collation: NULL first, then numbers, texts
// and blobs. It points into the value it was made from.
struct ClaveOrden {
    enum Clase : char { Nulo, Numero, Texto, Blob };
    Clase clase = Nulo;
    bool entero = false;
    qint64 n = 0;
    double d = 0;
    const void* datos = nullptr; // a text's UTF-16, a blob's bytes
    qsizetype largo = 0;

    static ClaveOrden De(const QVariant& v) {
        ClaveOrden k;
        switch (v.typeId()) {
        case QMetaType::UnknownType: // a NULL arrives as an empty QVariant
            break;
        case QMetaType::QString: {
            const QString& t = *static_cast<const QString*>(v.constData());
            k.clase = Texto;
            k.datos = t.utf16();
            k.largo = t.size();
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
            k.clase = Blob;
            k.datos = b.constData();
            k.largo = b.size();
            break;
        }
        case QMetaType::LongLong:
            k.clase = Numero;
            k.entero = true;
            k.n = *static_cast<const qlonglong*>(v.constData());
            k.d = double(k.n);
            break;
        default:
            k.clase = Numero;
            k.d = v.toDouble();
            break;
        }
        return k;
    }

    int Compara(const ClaveOrden& o) const {
        if (clase != o.clase)
            return clase < o.clase ? -1 : 1;
        switch (clase) {
        case Numero:
            if (entero && o.entero)
                return n < o.n ? -1 : n > o.n ? 1 : 0;
            return d < o.d ? -1 : d > o.d ? 1 : 0;
        case Texto:
            return ComparaTexto(QStringView(static_cast<const char16_t*>(datos), largo),
                                QStringView(static_cast<const char16_t*>(o.datos), o.largo));
        case Blob: {
            const int c = std::memcmp(datos, o.datos, std::size_t(std::min(largo, o.largo)));
            return c ? c : largo < o.largo ? -1 : largo > o.largo ? 1 : 0;
        }
        case Nulo:
            break;
        }
        return 0;
    }
};

// The rows of a report as they came, and the order "Order by" the columns `orden` and then the product's
// id would give them (row numbers). The caller turns the rows into cells in the order they came, which
// reads them in the order they lie in memory, and then puts the cells in order. `sql` selects the report's
// columns and the product's id last ("..., A.ID From Productos A ... Where ..."). A whole catalogue in one
// answer would pass what the server may send back, so the rows come in pages along the product's id, each
// page a short walk on the table's key (the "+" keeps SQLite off the company's index, with which it sorted
// the whole company again for every page); they are then put in order once, here, by SQLite's own rules.
struct FilasReporte {
    QVector<QVector<QVariant>> filas;
    std::vector<int> orden;
};

FilasReporte Filas(TConexionBD& conexion, const QString& sql, int empresaID, const QVector<int>& orden) {
    constexpr int Pagina = 20000;
    QVector<QVector<QVariant>> filas;
    QVariant ultimo = qlonglong(std::numeric_limits<qint64>::min());
    for (;;) {
        TResultadoBD r =
            conexion.Ejecuta(sql + QStringLiteral(" and A.ID > :ultimo Order by A.ID Limit :limite"),
                             {{":empresaID", empresaID}, {":ultimo", ultimo}, {":limite", Pagina}});
        const int n = r.Filas.size();
        if (n > 0)
            ultimo = r.Filas.back().value(r.Columnas.size() - 1);
        if (filas.isEmpty())
            filas = std::move(r.Filas);
        else
            filas += r.Filas;
        if (n < Pagina)
            break;
    }
    if (filas.isEmpty())
        return {};
    // The keys side by side, so the sort reads them without going through every row.
    const int id = filas.front().size() - 1;
    const int nClaves = orden.size() + 1;
    std::vector<ClaveOrden> claves(std::size_t(filas.size()) * std::size_t(nClaves));
    static const QVariant nulo;
    for (int f = 0; f < filas.size(); ++f) {
        const QVector<QVariant>& fila = filas[f];
        for (int k = 0; k < nClaves; ++k) {
            const int c = k < orden.size() ? orden[k] : id;
            claves[std::size_t(f) * std::size_t(nClaves) + std::size_t(k)] =
                ClaveOrden::De(c < fila.size() ? fila[c] : nulo);
        }
    }
    std::vector<int> indices(std::size_t(filas.size()));
    std::iota(indices.begin(), indices.end(), 0);
    std::sort(indices.begin(), indices.end(), [&](int a, int b) {
        const ClaveOrden* x = &claves[std::size_t(a) * std::size_t(nClaves)];
        const ClaveOrden* y = &claves[std::size_t(b) * std::size_t(nClaves)];
        for (int k = 0; k < nClaves; ++k)
            if (const int c = x[k].Compara(y[k]))
                return c < 0;
        return false;
    });
    return {std::move(filas), std::move(indices)};
}

// Rows put in a given order.
template <class T> QVector<T> EnOrden(QVector<T>& filas, const std::vector<int>& orden) {
    QVector<T> ordenadas;
    ordenadas.reserve(filas.size());
    for (int i : orden)
        ordenadas.append(std::move(filas[i]));
    return ordenadas;
}

// A catalogue repeats a few prices, costs and stocks over thousands of products: each stored number is
// turned into an amount once.
class NumerosReporte {
public:
    TDinero operator()(const QVariant& v) {
        if (v.typeId() != QMetaType::Double)
            return TDinero::DeVariant(v);
        const double d = *static_cast<const double*>(v.constData());
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        const auto it = vistos_.constFind(bits);
        if (it != vistos_.constEnd())
            return *it;
        const TDinero n = TDinero::DeDouble(d);
        if (vistos_.size() < 65536)
            vistos_.insert(bits, n);
        return n;
    }

private:
    QHash<quint64, TDinero> vistos_;
};

} // namespace

bool TablaReporte::GuardaXls(const QString& ruta) const {
    constexpr int PorHoja = static_cast<int>(LibroXls::MaxFilas) - 1;
    LibroXls libro;
    std::vector<std::unique_ptr<HojaReporte>> hojas;
    int desde = 0;
    do {
        const int hasta = std::min<int>(Filas.size(), desde + PorHoja);
        hojas.push_back(std::make_unique<HojaReporte>(*this, desde, hasta));
        if (!libro.AgregaHoja("Hoja" + std::to_string(hojas.size()), *hojas.back()))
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
        "A.DatoAdicional1 as adicional, A.codigobarra, A.maximo, A.minimo, A.ID "
        // Outer joins: a product whose line or unit row is missing is still part of the catalogue.
        "From Productos A Left Join Unidades B On B.empresaID = A.empresaID and B.id = A.unidad "
        "Left Join Lineas C On C.empresaID = A.empresaID and C.id = A.linea "
        "Where +A.empresaID = :empresaID");
    // Ordered by line name and description.
    FilasReporte leidas = Filas(conexion, sql, empresaID, {0, 2});
    const QVector<QVector<QVariant>>& filas = leidas.filas;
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
    enum class Forma { Texto, Numero, Entero };
    QVector<Forma> formas(28, Forma::Texto);
    t.ADerecha = QVector<bool>(29, false);
    for (int c : numeros) {
        t.ADerecha[c] = true;
        formas[c] = Forma::Numero;
    }
    for (int c : enteros)
        formas[c] = Forma::Entero;
    t.Filas.reserve(filas.size());
    static const QVariant nulo;
    NumerosReporte numero;
    for (const auto& f : filas) {
        QVector<CeldaReporte> fila;
        fila.reserve(29);
        for (int c = 0; c < 28; ++c) {
            const QVariant& v = c < f.size() ? f[c] : nulo;
            if (formas[c] == Forma::Numero)
                fila.append(CeldaReporte::DeNumero(numero(v)));
            else if (formas[c] == Forma::Entero)
                fila.append(CeldaReporte::DeTexto(TextoEntero(v, QString())));
            else
                fila.append(CeldaReporte::DeTexto(v.isNull() ? QString() : v.toString()));
        }
        fila.append(CeldaReporte::DeTexto(QString())); // Proveedor: the product records none
        t.Filas.append(std::move(fila));
    }
    t.Filas = EnOrden(t.Filas, leidas.orden);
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
        "ifnull(A.precio5 * A.existencia, 0) as ValorInventarioPrecio5, A.ID "
        "From Productos A Left Join Unidades B On B.empresaID = A.empresaID and B.id = A.unidad "
        "Left Join Lineas C On C.empresaID = A.empresaID and C.id = A.linea "
        "Where +A.empresaID = :empresaID and ifnull(A.existencia, 0) > 0 and ifnull(A.pCompra, 0) > 0");
    // Ordered by line name and description.
    FilasReporte leidas = Filas(conexion, sql, empresaID, {6, 1});
    const QVector<QVector<QVariant>>& filas = leidas.filas;
    TablaReporte t;
    t.Encabezados = QStringList{"Línea",          "Clave",          "Descripción",      "Unidad",
                                "Costo",          "Existencia",     "Valor Inventario", "Valor Precio 1",
                                "Valor Precio 2", "Valor Precio 3", "Valor Precio 4",   "Valor Precio 5"};
    t.Anchos = {120, 80, 250, 0, 120, 150, 150, 150, 150, 150, 150, 150};
    t.ADerecha = {false, false, false, false, true, true, true, true, true, true, true, true};
    auto texto = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    QVector<TDinero> sumas(6);
    NumerosReporte numero;
    for (const auto& f : filas) {
        QVector<CeldaReporte> fila{
            CeldaReporte::DeTexto(texto(f.value(6))),   CeldaReporte::DeTexto(texto(f.value(0))),
            CeldaReporte::DeTexto(texto(f.value(1))),   CeldaReporte::DeTexto(texto(f.value(5))),
            CeldaReporte::DeNumero(numero(f.value(2))), CeldaReporte::DeNumero(numero(f.value(3)))};
        for (int k = 0; k < 6; ++k) {
            const TDinero v = numero(f.value(k == 0 ? 4 : 6 + k));
            sumas[k] += v;
            fila.append(CeldaReporte::DeNumero(v));
        }
        t.Filas.append(fila);
    }
    t.Filas = EnOrden(t.Filas, leidas.orden);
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
