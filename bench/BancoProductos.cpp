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

#include "CatalogoBanco.h"
#include "ServidorBanco.h"
#include "catalogue/logic/ProductosBD.h"
#include "core/data/TConexionBD.h"
#include "ui/TListaVista.h"

#include "bench/MedicionBanco.h"

namespace {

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
    if (!servidor.Listo() || !LlenaCatalogo(servidor.RutaBD().c_str())) {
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
        const double objetivo = filasServidor > 100 ? 2 : 1.3;
        std::printf("  \"%s\": %d rows: %.2f ms vs %.2f ms in-process: ratio %.2f (target <= %.1f: %s)%s\n",
                    texto, filasServidor, servidorMs, localMs, servidorMs / localMs, objetivo,
                    servidorMs / localMs <= objetivo ? "met" : "NOT MET",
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

    // 2,000 product rows with the list's markup, against a plain QListWidget with the same texts: first
    // rows the list never showed (a new search), then the same rows again (the list rebuilt after a
    // filter or a changed row).
    const auto Textos = [](int tanda) {
        QStringList t;
        for (int i = 0; i < 2000; ++i)
            t << TextoFilaProducto({i, QStringLiteral("K%1").arg(i),
                                    QStringLiteral("PRODUCTO DE PRUEBA %1 LOTE %2").arg(i).arg(tanda),
                                    double(i % 5), QStringLiteral("PIEZA")},
                                   true, true);
        return t;
    };
    TListaVista lista(QStringLiteral("Productos"));
    lista.resize(420, 700);
    lista.show();
    QListWidget plana;
    plana.resize(420, 700);
    plana.show();
    app.processEvents();
    const auto llenaLista = [&](const QStringList& textos) {
        lista.BeginUpdate();
        lista.Limpia();
        for (int i = 0; i < textos.size(); ++i)
            lista.Agrega(textos[i], i, QStringLiteral("Producto"));
        lista.EndUpdate();
        lista.grab();
    };
    const auto llenaPlana = [&](const QStringList& textos) {
        plana.clear();
        for (const QString& t : textos)
            plana.addItem(t);
        plana.grab();
    };
    const int veces = 9;
    std::vector<QStringList> tandas;
    for (int k = 0; k < veces; ++k)
        tandas.push_back(Textos(k));
    int deLista = 0, dePlana = 0;
    const auto [nuevaMs, nuevaPlanaMs] = Compara(
        veces, [&] { llenaLista(tandas[deLista++]); }, [&] { llenaPlana(tandas[dePlana++]); });
    const QStringList mismas = Textos(veces);
    llenaLista(mismas);
    const auto [listaMs, planaMs] = Compara(
        veces, [&] { llenaLista(mismas); }, [&] { llenaPlana(mismas); });
    std::printf("Product list, 2,000 rows filled and painted (median of %d; target <= 3):\n", veces);
    std::printf("  rows not shown before: %.2f ms vs QListWidget %.2f ms: ratio %.2f (%s)\n", nuevaMs,
                nuevaPlanaMs, nuevaMs / nuevaPlanaMs, nuevaMs / nuevaPlanaMs <= 3 ? "met" : "NOT MET");
    std::printf("  the same rows again: %.2f ms vs QListWidget %.2f ms: ratio %.2f (%s)\n", listaMs, planaMs,
                listaMs / planaMs, listaMs / planaMs <= 3 ? "met" : "NOT MET");
    return 0;
}
