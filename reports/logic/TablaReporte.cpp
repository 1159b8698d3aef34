#include "reports/logic/TablaReporte.h"

#include <QFile>
#include <QHash>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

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

    // Rows of `n` keys each.
    static int Compara(const ClaveOrden* x, const ClaveOrden* y, int n) {
        for (int k = 0; k < n; ++k)
            if (const int c = x[k].Compara(y[k]))
                return c;
        return 0;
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

// A report's rows, read in pages along the product's id and put in order here. `sql` selects the report's
// columns and the product's id last ("..., A.ID From Productos A ... Where ..."). A whole catalogue in one
// answer would pass what the server may send back, so the rows come in pages, each page a short walk on
// the table's key (the "+" keeps SQLite off the company's index, with which it sorted the whole company
// again for every page); they are then put in order here, by SQLite's own rules for "Order by" the
// columns `orden` and then the product's id.
//
// A long report is read in a few id ranges side by side, each on a stream of its own on its own thread,
// so that the server writing one range's answers and this client reading another's overlap. Each row is
// turned into the report's row (`convierte`) on the thread that read it, and each range is sorted there;
// the sorted ranges are then merged. The ranges joined in id order are the rows as one stream would have
// read them. A range that a stream of its own could not read (the server's cap on streams per address,
// say) is read again on the caller's connection, which gives any error as the one-stream reading did.
// Those ranges come in shorter pages: an answer's buffers are faulted in once per stream and then kept
// while pages follow, and a few MB of them are faulted in far sooner than 18.
constexpr int PaginaFilas = 20000;
constexpr int PaginaRango = 5000;
constexpr int MaxFlujosReporte = 4;

// The rows of one id range (desde, hasta], `hasta` null for no end, as they came; the values each row is
// sorted by (`claves` per row) and the rows' order.
template <class Fila> struct RangoFilas {
    qint64 desde = std::numeric_limits<qint64>::min();
    std::optional<qint64> hasta;
    int pagina = PaginaFilas;
    QVector<Fila> filas;
    QVector<QVariant> valores;
    std::vector<ClaveOrden> claves; // point into `valores`
    std::vector<int> orden;
};

// `convierte` is taken by value: each range, and so each thread, converts with a copy of its own (with
// its own caches, such as NumerosReporte's).
template <class Fila, class Convierte>
void LeeRango(TConexionBD& conexion, const QString& sql, int empresaID, const QVector<int>& orden,
              Convierte convierte, RangoFilas<Fila>& rango) {
    rango.filas.clear();
    rango.valores.clear();
    const QString pagina =
        sql + (rango.hasta
                   ? QStringLiteral(" and A.ID > :ultimo and A.ID <= :hasta Order by A.ID Limit :limite")
                   : QStringLiteral(" and A.ID > :ultimo Order by A.ID Limit :limite"));
    TParametrosBD parametros{{":empresaID", empresaID}, {":ultimo", rango.desde}, {":limite", rango.pagina}};
    if (rango.hasta)
        parametros.append({":hasta", *rango.hasta});
    const int nClaves = orden.size() + 1;
    static const QVariant nulo;
    for (;;) {
        TResultadoBD r = conexion.Ejecuta(pagina, parametros);
        const int n = r.Filas.size();
        for (const QVector<QVariant>& fila : r.Filas) {
            rango.filas.append(convierte(fila));
            for (int k = 0; k < nClaves; ++k) {
                const int c = k < orden.size() ? orden[k] : fila.size() - 1;
                rango.valores.append(c >= 0 && c < fila.size() ? fila[c] : nulo);
            }
        }
        if (n < rango.pagina)
            break;
        parametros[1].second = r.Filas.back().value(r.Filas.back().size() - 1);
    }
    // The keys side by side, so the sort reads them without going through every row.
    rango.claves.clear();
    rango.claves.reserve(std::size_t(rango.valores.size()));
    for (const QVariant& v : std::as_const(rango.valores))
        rango.claves.push_back(ClaveOrden::De(v));
    rango.orden.resize(std::size_t(rango.filas.size()));
    std::iota(rango.orden.begin(), rango.orden.end(), 0);
    std::sort(rango.orden.begin(), rango.orden.end(), [&](int a, int b) {
        return ClaveOrden::Compara(&rango.claves[std::size_t(a) * nClaves],
                                   &rango.claves[std::size_t(b) * nClaves], nClaves) < 0;
    });
}

// The id ranges to read side by side: one when the company's products fit in a page (or when the
// caller's connection is inside a transaction, whose work only its own stream sees).
std::vector<std::pair<qint64, std::optional<qint64>>> RangosReporte(TConexionBD& conexion, int empresaID) {
    std::vector<std::pair<qint64, std::optional<qint64>>> rangos{{std::numeric_limits<qint64>::min(), {}}};
    if (conexion.EnTransaccion())
        return rangos;
    const TResultadoBD r = conexion.Ejecuta(
        QStringLiteral("Select count(*), min(ID), max(ID) From Productos Where empresaID = :empresaID"),
        {{":empresaID", empresaID}});
    if (r.Filas.isEmpty() || r.Filas[0].size() < 3)
        return rangos;
    const qint64 total = r.Filas[0][0].toLongLong();
    const int flujos = int(std::min<qint64>({MaxFlujosReporte, std::max(1, QThread::idealThreadCount()),
                                             (total + PaginaFilas - 1) / PaginaFilas}));
    if (flujos < 2)
        return rangos;
    // Equal spans of ids; the first and last ranges are open, so a product added meanwhile is not lost.
    const qint64 menor = r.Filas[0][1].toLongLong(), mayor = r.Filas[0][2].toLongLong();
    const quint64 tramo = (quint64(mayor) - quint64(menor)) / quint64(flujos) + 1;
    rangos.clear();
    qint64 desde = std::numeric_limits<qint64>::min();
    for (int i = 0; i + 1 < flujos; ++i) {
        const qint64 hasta = qint64(quint64(menor) + tramo * quint64(i + 1) - 1);
        rangos.push_back({desde, hasta});
        desde = hasta;
    }
    rangos.push_back({desde, {}});
    return rangos;
}

template <class Convierte>
auto Filas(TConexionBD& conexion, const QString& sql, int empresaID, const QVector<int>& orden,
           const Convierte& convierte)
    -> QVector<std::invoke_result_t<Convierte&, const QVector<QVariant>&>> {
    using Fila = std::invoke_result_t<Convierte&, const QVector<QVariant>&>;
    const auto limites = RangosReporte(conexion, empresaID);
    std::vector<RangoFilas<Fila>> rangos(limites.size());
    for (std::size_t i = 0; i < limites.size(); ++i) {
        rangos[i].desde = limites[i].first;
        rangos[i].hasta = limites[i].second;
        if (limites.size() > 1)
            rangos[i].pagina = PaginaRango;
    }
    if (rangos.size() == 1) {
        LeeRango(conexion, sql, empresaID, orden, convierte, rangos[0]);
    } else {
        std::exception_ptr fallo;
        std::vector<char> leidos(rangos.size(), 0);
        TConexionBD::EsperaConAviso([&] {
            std::vector<std::thread> hilos;
            for (std::size_t i = 1; i < rangos.size(); ++i) {
                try {
                    hilos.emplace_back([&, i] {
                        try {
                            const std::unique_ptr<TConexionBD> propia = conexion.Hermana();
                            propia->SetConnected(true);
                            LeeRango(*propia, sql, empresaID, orden, convierte, rangos[i]);
                            leidos[i] = 1;
                        } catch (...) {
                            // Read again below, on the caller's connection.
                        }
                    });
                } catch (const std::system_error&) {
                    // No thread for it: the caller's connection reads it below.
                }
            }
            try {
                LeeRango(conexion, sql, empresaID, orden, convierte, rangos[0]);
            } catch (...) {
                fallo = std::current_exception();
            }
            for (std::thread& h : hilos)
                h.join();
        });
        if (fallo)
            std::rethrow_exception(fallo);
        for (std::size_t i = 1; i < rangos.size(); ++i)
            if (!leidos[i])
                LeeRango(conexion, sql, empresaID, orden, convierte, rangos[i]);
    }
    // The sorted ranges merged; no two rows compare equal (the id is the last key).
    qsizetype total = 0;
    for (const auto& r : rangos)
        total += r.filas.size();
    const int nClaves = orden.size() + 1;
    std::vector<std::size_t> siguiente(rangos.size(), 0);
    QVector<Fila> ordenadas;
    ordenadas.reserve(total);
    for (qsizetype n = 0; n < total; ++n) {
        std::size_t menor = rangos.size();
        const ClaveOrden* claveMenor = nullptr;
        for (std::size_t i = 0; i < rangos.size(); ++i) {
            if (siguiente[i] == rangos[i].orden.size())
                continue;
            const ClaveOrden* k = &rangos[i].claves[std::size_t(rangos[i].orden[siguiente[i]]) * nClaves];
            if (!claveMenor || ClaveOrden::Compara(k, claveMenor, nClaves) < 0) {
                menor = i;
                claveMenor = k;
            }
        }
        RangoFilas<Fila>& r = rangos[menor];
        ordenadas.append(std::move(r.filas[r.orden[siguiente[menor]++]]));
    }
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
    const auto fila = [formas, numero = NumerosReporte()](const QVector<QVariant>& f) mutable {
        static const QVariant nulo;
        QVector<CeldaReporte> celdas;
        celdas.reserve(29);
        for (int c = 0; c < 28; ++c) {
            const QVariant& v = c < f.size() ? f[c] : nulo;
            if (formas[c] == Forma::Numero)
                celdas.append(CeldaReporte::DeNumero(numero(v)));
            else if (formas[c] == Forma::Entero)
                celdas.append(CeldaReporte::DeTexto(TextoEntero(v, QString())));
            else
                celdas.append(CeldaReporte::DeTexto(v.isNull() ? QString() : v.toString()));
        }
        celdas.append(CeldaReporte::DeTexto(QString())); // Proveedor: the product records none
        return celdas;
    };
    // Ordered by line name and description.
    t.Filas = Filas(conexion, sql, empresaID, {0, 2}, fila);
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
    TablaReporte t;
    t.Encabezados = QStringList{"Línea",          "Clave",          "Descripción",      "Unidad",
                                "Costo",          "Existencia",     "Valor Inventario", "Valor Precio 1",
                                "Valor Precio 2", "Valor Precio 3", "Valor Precio 4",   "Valor Precio 5"};
    t.Anchos = {120, 80, 250, 0, 120, 150, 150, 150, 150, 150, 150, 150};
    t.ADerecha = {false, false, false, false, true, true, true, true, true, true, true, true};
    const auto fila = [numero = NumerosReporte()](const QVector<QVariant>& f) mutable {
        const auto texto = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
        QVector<CeldaReporte> celdas{
            CeldaReporte::DeTexto(texto(f.value(6))),   CeldaReporte::DeTexto(texto(f.value(0))),
            CeldaReporte::DeTexto(texto(f.value(1))),   CeldaReporte::DeTexto(texto(f.value(5))),
            CeldaReporte::DeNumero(numero(f.value(2))), CeldaReporte::DeNumero(numero(f.value(3)))};
        for (int k = 0; k < 6; ++k)
            celdas.append(CeldaReporte::DeNumero(numero(f.value(k == 0 ? 4 : 6 + k))));
        return celdas;
    };
    // Ordered by line name and description.
    t.Filas = Filas(conexion, sql, empresaID, {6, 1}, fila);
    // Exact amounts: the sums do not depend on the order they are taken in.
    QVector<TDinero> sumas(6);
    for (const QVector<CeldaReporte>& f : t.Filas)
        for (int k = 0; k < 6; ++k)
            sumas[k] += f[6 + k].Numero;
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
