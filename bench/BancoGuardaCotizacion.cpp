// Storing a 20-line quote through the store plan (TGuardaCotizacion → TConexionBD → server): the
// requests it takes and its time, against the same statements run by SQLite in-process in one
// transaction on the same file, the two alternating.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

#include "LoteEnProceso.h"
#include "MedicionBanco.h"
#include "ServidorBanco.h"
#include "core/rules/TTokenDocumento.h"
#include "quotes/logic/TGuardaCotizacion.h"
#include "server/ConexionSQLite.h"

namespace {

constexpr int kLineas = 20;

bool Llena(const std::string& ruta) {
    sqlite3* db = nullptr;
    if (sqlite3_open(ruta.c_str(), &db) != SQLITE_OK)
        return false;
    const bool bien =
        Ejecuta(db, "INSERT INTO Empresa (empresaID, nombreEmpresaCorto) VALUES (1, 'BANCO')") &&
        Ejecuta(db, "INSERT INTO Configura (empresaID) VALUES (1)") &&
        Ejecuta(db, "INSERT INTO Clientes (Id, empresaID, nombre) VALUES (1, 1, 'CLIENTE')");
    sqlite3_close(db);
    return bien;
}

// A 20-line quote in tax mode 2; line l of quote k quotes 1 + (k + l) % 3 of product 1 + (k * 7 + l) % 40.
TCotizacionPorGuardar Cotizacion(int k) {
    TCotizacionPorGuardar c;
    c.EmpresaID = 1;
    c.UsuarioID = 1;
    c.VendedorID = 1;
    c.ClienteID = 1;
    c.MonedaID = 1;
    c.Vigencia = 15;
    c.ManejoIVA = 2;
    for (int l = 0; l < kLineas; ++l) {
        TRenglonDetalle r;
        r.ID = 1 + (k * 7 + l) % 40;
        r.clave = QStringLiteral("K%1").arg(r.ID, 4, 10, QLatin1Char('0'));
        r.Cantidad = 1 + (k + l) % 3;
        r.Precio = 20;
        r.Descuento = l % 4 == 0 ? 5 : 0;
        r.porcentajeImpuesto = 16;
        r.PLista = 1;
        r.posicion = l + 1;
        c.Renglones << r;
    }
    c.Totales.Total = 1000;
    c.Token = TTokenDocumento::Genera();
    return c;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int veces = qEnvironmentVariableIntValue("BENCH_GUARDA_VECES") > 0
                          ? qEnvironmentVariableIntValue("BENCH_GUARDA_VECES")
                          : 41;
    ServidorBanco servidor;
    if (!servidor.Listo() || !Llena(servidor.RutaBD())) {
        std::fprintf(stderr, "bench server: %s\n", servidor.Error().c_str());
        return 1;
    }
    std::string error;
    sqlite3* db = velantro::AbreConexionSQLite(servidor.RutaBD(), false, error);
    if (!db || !velantro::PreparaConexionCliente(db, "FULL", error)) {
        std::fprintf(stderr, "in-process: %s\n", error.c_str());
        return 1;
    }
    int k = 0;
    double maxSolicitudes = 0;
    try {
        auto c = servidor.NuevaConexion();
        TGuardaCotizacion::Guarda(*c, Cotizacion(k++)); // the stream is open before the first measure
        bool fallo = false;
        const auto [mServidor, mProceso] = Compara(
            veces,
            [&] {
                const quint64 antes = TConexionBD::Solicitudes();
                TGuardaCotizacion::Guarda(*c, Cotizacion(k++));
                maxSolicitudes = std::max(maxSolicitudes, double(TConexionBD::Solicitudes() - antes));
            },
            [&] {
                const TCotizacionPorGuardar q = Cotizacion(k++);
                fallo = fallo || !EnProceso(db, TGuardaCotizacion::Plan(q, q.Token));
            });
        if (fallo)
            return 1;
        const double ratio = mServidor / mProceso;
        std::printf(
            "store of a %d-line quote, median of %d: %.2f ms through the server, %.0f HTTP request(s) "
            "(target 1: %s); the same statements in-process in one transaction %.2f ms: ratio %.2f "
            "(target <= 1.5: %s)\n",
            kLineas, veces, mServidor, maxSolicitudes, maxSolicitudes == 1 ? "met" : "NOT MET", mProceso,
            ratio, ratio <= 1.5 ? "met" : "NOT MET");
    } catch (const ErrorBD& e) {
        std::fprintf(stderr, "store: %s\n", qPrintable(e.mensaje()));
        return 1;
    }
    sqlite3_close_v2(db);
    return 0;
}
