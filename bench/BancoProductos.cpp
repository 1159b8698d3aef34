// Product search by text over 100,000 products: through the product list's data class, the
// connection and the server, against the same statement run by SQLite in-process on the same file in
// the same run. Then the product list filled and painted with 2,000 rows against a plain QListWidget
// filled with the same texts. Medians of several runs, the two sides alternating.
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

#include "ServidorBanco.h"
#include "catalogue/logic/ProductosBD.h"
#include "core/data/TConexionBD.h"
#include "ui/TListaVista.h"

#include "bench/MedicionBanco.h"

namespace {

// 30 words: a search for one of them matches one product in 30 (3,333 rows).
const char* const Palabras[] = {
    "LECHE", "ACEITE", "GALLETA", "REFRESCO", "DETERGENTE", "CAFE",  "ARROZ",  "FRIJOL", "ATUN",  "JABON",
    "PAPEL", "SALSA",  "HARINA",  "AZUCAR",   "CLORO",      "PASTA", "QUESO",  "YOGUR",  "CREMA", "JUGO",
    "AGUA",  "SOPA",   "CERILLO", "VELA",     "ESCOBA",     "TRAPO", "CUBETA", "LAPIZ",  "GOMA",  "TIJERA"};

bool Llena(const std::string& ruta) {
    sqlite3* db = nullptr;
    if (sqlite3_open(ruta.c_str(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "BEGIN; INSERT INTO Unidades (id, empresaID, unidad) VALUES (1, 1, 'PIEZA');", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO Productos (empresaID, linea, clave, producto, codigoBarra, unidad, Existencia) "
        "VALUES (1, ?1, ?2, ?3, ?4, 1, ?5)",
        -1, &s, nullptr);
    for (int i = 0; i < 100000; ++i) {
        char clave[16], producto[96], codigo[16];
        snprintf(clave, sizeof clave, "K%06d", i);
        // One product in 25,000 carries the rare word.
        snprintf(producto, sizeof producto, "%s MARCA %d DE %d GR%s", Palabras[i % 30], i % 97, 100 + i % 900,
                 i % 25000 == 7 ? " ZAFIRO" : "");
        snprintf(codigo, sizeof codigo, "75%011d", i * 7);
        sqlite3_bind_int(s, 1, 1 + i % 40);
        sqlite3_bind_text(s, 2, clave, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, producto, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, codigo, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(s, 5, i % 7);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    const bool bien = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return bien;
}

// The list's statement in-process: prepared, bound, every row stepped and every column read.
int EnProceso(sqlite3* db, const QString& texto) {
    const QByteArray sql =
        ProductosBD::Sentencia(true).replace(":Patron", "?2").replace(":EmpresaID", "?1").toUtf8();
    const QByteArray patron = ProductosBD::PatronBusqueda(texto).toUtf8();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
    sqlite3_bind_int(s, 1, 1);
    sqlite3_bind_text(s, 2, patron.constData(), -1, SQLITE_TRANSIENT);
    int filas = 0;
    std::vector<FilaProducto> v;
    while (sqlite3_step(s) == SQLITE_ROW) {
        v.push_back({sqlite3_column_int(s, 0), QString::fromUtf8((const char*)sqlite3_column_text(s, 1)),
                     QString::fromUtf8((const char*)sqlite3_column_text(s, 2)), sqlite3_column_double(s, 3),
                     QString::fromUtf8((const char*)sqlite3_column_text(s, 4))});
        ++filas;
    }
    sqlite3_finalize(s);
    return filas;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ServidorBanco servidor;
    if (!servidor.Listo() || !Llena(servidor.RutaBD())) {
        std::fprintf(stderr, "no bench database: %s\n", servidor.Error().c_str());
        return 1;
    }
    auto conexion = servidor.NuevaConexion();
    const ProductosBD bd(conexion.get());
    sqlite3* db = nullptr;
    sqlite3_open_v2(servidor.RutaBD().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);

    std::printf("Product search over 100,000 products (median of 15; server path vs SQLite in-process):\n");
    for (const char* texto : {"ZAFIRO", "LECHE"}) {
        int filasServidor = 0, filasLocal = 0;
        const auto [servidorMs, localMs] = Compara(
            15, [&] { filasServidor = bd.Busca(1, QString::fromLatin1(texto)).size(); },
            [&] { filasLocal = EnProceso(db, QString::fromLatin1(texto)); });
        std::printf("  \"%s\": %d rows: %.2f ms vs %.2f ms in-process: ratio %.2f%s\n", texto, filasServidor,
                    servidorMs, localMs, servidorMs / localMs,
                    filasServidor == filasLocal ? "" : " (ROW COUNTS DIFFER)");
    }
    // Where the time of a common match goes: the server alone (statement and JSON) against the whole call.
    {
        const QString patron = ProductosBD::PatronBusqueda(QStringLiteral("LECHE"));
        std::vector<double> crudo;
        for (int i = 0; i < 9; ++i) {
            QElapsedTimer t;
            t.start();
            conexion->Ejecuta(ProductosBD::Sentencia(true), {{"EmpresaID", 1}, {"Patron", patron}});
            crudo.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("  \"LECHE\" through TConexionBD::Ejecuta alone (no rows to FilaProducto): %.2f ms\n",
                    Mediana(crudo));
    }
    sqlite3_close(db);

    // 2,000 product rows with the list's markup, against a plain QListWidget with the same texts.
    QStringList textos;
    for (int i = 0; i < 2000; ++i)
        textos << TextoFilaProducto({i, QStringLiteral("K%1").arg(i),
                                     QStringLiteral("PRODUCTO DE PRUEBA %1").arg(i), double(i % 5),
                                     QStringLiteral("PIEZA")},
                                    true, true);
    TListaVista lista(QStringLiteral("Productos"));
    lista.resize(420, 700);
    lista.show();
    QListWidget plana;
    plana.resize(420, 700);
    plana.show();
    app.processEvents();
    const auto [listaMs, planaMs] = Compara(
        9,
        [&] {
            lista.BeginUpdate();
            lista.Limpia();
            for (int i = 0; i < textos.size(); ++i)
                lista.Agrega(textos[i], i, QStringLiteral("Producto"));
            lista.EndUpdate();
            lista.grab();
        },
        [&] {
            plana.clear();
            for (const QString& t : textos)
                plana.addItem(t);
            plana.grab();
        });
    std::printf("Product list, 2,000 rows filled and painted (median of 9): %.2f ms vs QListWidget %.2f ms: "
                "ratio %.2f\n",
                listaMs, planaMs, listaMs / planaMs);
    return 0;
}
