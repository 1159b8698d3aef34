// The sale screen's product search over 100,000 products: through the search class, the connection and
// the server, against the same statement prepared and stepped by SQLite in-process on the same file in
// the same run. A rare match (4 rows), a barcode scanned (one row with its add-step data, one round trip)
// and a common match (3,334 rows). Medians of 15 runs, the two sides alternating.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

#include "CatalogoBanco.h"
#include "ServidorBanco.h"
#include "core/data/TConexionBD.h"
#include "sales/logic/BusquedaProductos.h"

#include "bench/MedicionBanco.h"

namespace {

// The search statement in-process: prepared, bound, every row stepped and every column read.
int EnProceso(sqlite3* db, const QString& texto) {
    const QByteArray sql = BusquedaProductos::Sentencia(false).toUtf8();
    const QByteArray patron = BusquedaProductos::Patron(texto).toUtf8();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
    sqlite3_bind_int(s, sqlite3_bind_parameter_index(s, ":EmpresaID"), 1);
    sqlite3_bind_text(s, sqlite3_bind_parameter_index(s, ":Patron"), patron.constData(), -1,
                      SQLITE_TRANSIENT);
    std::vector<TFilaBusqueda> v;
    QString alta;
    QByteArray foto;
    while (sqlite3_step(s) == SQLITE_ROW) {
        TFilaBusqueda f;
        f.ID = sqlite3_column_int(s, 0);
        f.Clave = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        f.producto = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
        f.Existencia = TDinero::DeDouble(sqlite3_column_double(s, 3));
        f.unidad = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 4)));
        f.precioAbierto = sqlite3_column_int(s, 5);
        for (int i = 0; i < 5; ++i)
            f.Precio[i] = TDinero::DeDouble(sqlite3_column_double(s, 6 + i));
        f.manejaInventarios = sqlite3_column_int(s, 11);
        f.porcentajeImpuesto = TDinero::DeDouble(sqlite3_column_double(s, 12));
        // The add-step data of a single match, read as the client reads it.
        if (sqlite3_column_type(s, 13) != SQLITE_NULL)
            alta = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 13)));
        if (sqlite3_column_type(s, 14) != SQLITE_NULL)
            foto =
                QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 14)), sqlite3_column_bytes(s, 14));
        v.push_back(std::move(f));
    }
    sqlite3_finalize(s);
    return int(v.size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ServidorBanco servidor;
    // The catalogue's currency, so that a single match comes with its add-step data.
    const auto moneda = [&] {
        sqlite3* db = nullptr;
        const bool bien =
            sqlite3_open(servidor.RutaBD().c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db,
                         "INSERT OR REPLACE INTO Monedas (id, empresaID, descripcion, abreviacionPAC, "
                         "tipoCambioVenta) VALUES (1, 1, 'PESOS', 'MXN', 1)",
                         nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return bien;
    };
    if (!servidor.Listo() || !LlenaCatalogo(servidor.RutaBD().c_str()) || !moneda()) {
        std::fprintf(stderr, "no bench database: %s\n", servidor.Error().c_str());
        return 1;
    }
    auto conexion = servidor.NuevaConexion();
    const BusquedaProductos busqueda(conexion.get(), 1);
    sqlite3* db = nullptr;
    sqlite3_open_v2(servidor.RutaBD().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);

    std::printf("Sale screen's product search over 100,000 products (median of 15; server path vs SQLite "
                "in-process):\n");
    // Product 7 carries the rare word; the barcode of product 4,242 is 75 followed by 4,242 × 7.
    for (const char* texto : {"ZAFIRO", "7500000029694", "LECHE"}) {
        int filasServidor = 0, filasLocal = 0;
        quint64 viajes = 0;
        const auto [servidorMs, localMs] = Compara(
            15,
            [&] {
                const quint64 antes = TConexionBD::Solicitudes();
                filasServidor = busqueda.Busca(QString::fromLatin1(texto)).size();
                viajes = TConexionBD::Solicitudes() - antes;
            },
            [&] { filasLocal = EnProceso(db, QString::fromLatin1(texto)); });
        // A few rows: within 1.3 of the statement in-process; a common match within 2; always one request.
        const double objetivo = filasServidor > 100 ? 2 : 1.3;
        const bool cumple = servidorMs / localMs <= objetivo && viajes == 1;
        std::printf(
            "  \"%s\": %d rows in %llu round trip(s): %.2f ms vs %.2f ms in-process: ratio %.2f (target 1 "
            "round trip, <= %.1f: %s)%s\n",
            texto, filasServidor, static_cast<unsigned long long>(viajes), servidorMs, localMs,
            servidorMs / localMs, objetivo, cumple ? "met" : "NOT MET",
            filasServidor == filasLocal ? "" : " (ROW COUNTS DIFFER)");
    }
    sqlite3_close(db);
    return 0;
}
