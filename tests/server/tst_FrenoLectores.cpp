// The streams that read long (a report's) wait before a new snapshot while the server holds such
// snapshots back for the WAL to start over; a writer, a brief reader and a read inside a snapshot already
// taken never wait, and no wait lasts longer than the pipeline's limit.

#include "FlujoPrueba.h"
#include "server/FrenoLectores.h"
#include "server/ProcesadorPipeline.h"
#include "server/RegistroFlujos.h"

#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;
using Reloj = std::chrono::steady_clock;

// How a stream came to be one that reads long before the case.
enum class Marca { Ninguna, TransaccionAbierta, LecturaLarga };
// What it asks once the server holds long readers back.
enum class Pide { LecturaNueva, Escritura, LecturaEnSuTransaccion };

using prueba::CreaBase;
using prueba::CuerpoPipeline;

} // namespace

Q_DECLARE_METATYPE(Marca)
Q_DECLARE_METATYPE(Pide)

class TstFrenoLectores : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void esperaSoloLaLecturaLargaNueva_data() {
        QTest::addColumn<Marca>("marca");
        QTest::addColumn<Pide>("pide");
        QTest::addColumn<bool>("seAbre"); // the server lets the readers go 400 ms in, or never
        // How long the request took, at least and at most: one that never waits still syncs a commit
        // (some hundreds of milliseconds on a busy disk), far below the 1 s a wait in vain lasts here.
        QTest::addColumn<int>("minimoMs");
        QTest::addColumn<int>("maximoMs");
        QTest::newRow("informe en transacciones, lectura nueva")
            << Marca::TransaccionAbierta << Pide::LecturaNueva << true << 300 << 1500;
        QTest::newRow("informe de una lectura larga, lectura nueva")
            << Marca::LecturaLarga << Pide::LecturaNueva << true << 300 << 1500;
        QTest::newRow("informe, espera acotada")
            << Marca::TransaccionAbierta << Pide::LecturaNueva << false << 900 << 2500;
        QTest::newRow("informe que escribe")
            << Marca::TransaccionAbierta << Pide::Escritura << false << 0 << 700;
        QTest::newRow("informe dentro de su transacción")
            << Marca::TransaccionAbierta << Pide::LecturaEnSuTransaccion << false << 0 << 700;
        QTest::newRow("lectura corta") << Marca::Ninguna << Pide::LecturaNueva << false << 0 << 700;
    }
    void esperaSoloLaLecturaLargaNueva() {
        QFETCH(Marca, marca);
        QFETCH(Pide, pide);
        QFETCH(bool, seAbre);
        QFETCH(int, minimoMs);
        QFETCH(int, maximoMs);
        const std::string ruta =
            dir_.filePath(QString("freno-%1.db").arg(QTest::currentDataTag())).toStdString();
        QVERIFY(CreaBase(ruta, "create table t (k integer primary key, v text)"));
        velantro::RegistroFlujos registro(ruta, velantro::LimitesFlujos{});
        auto freno = std::make_shared<velantro::FrenoLectores>();
        velantro::LimitesPipeline limites;
        limites.agrupaLotes = false;
        limites.ejecutor.frenoLectores = freno;
        limites.ejecutor.esperaFreno = std::chrono::milliseconds(1000);
        velantro::ProcesadorPipeline procesador(registro, limites);
        json baton;
        const auto manda = [&](const std::vector<std::string>& sentencias) {
            std::string respuesta;
            const int estado = procesador.Procesa(CuerpoPipeline(baton, sentencias).dump(), respuesta);
            json r = json::parse(respuesta, nullptr, false);
            baton = r.is_object() ? r.value("baton", json()) : json();
            bool bien = estado == 200 && r.is_object();
            for (const auto& res : r.value("results", json::array()))
                bien = bien && res.value("type", "") == "ok";
            return bien;
        };
        // The stream, as the report screen uses it.
        if (marca == Marca::TransaccionAbierta) {
            QVERIFY(manda({"begin", "select count(*) from t"}));
            std::this_thread::sleep_for(std::chrono::milliseconds(350));
            QVERIFY(manda({"select count(*) from t"}));
            if (pide != Pide::LecturaEnSuTransaccion)
                QVERIFY(manda({"commit"}));
        } else if (marca == Marca::LecturaLarga) {
            // A read that runs longer than a till's ever does.
            const auto t0 = Reloj::now();
            QVERIFY(manda({"with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) "
                           "from (select x from c limit 8000000)"}));
            QVERIFY(Reloj::now() - t0 >= std::chrono::milliseconds(300));
        } else {
            QVERIFY(manda({"select count(*) from t"}));
        }
        freno->Cierra();
        std::thread abre([&] {
            if (seAbre) {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                freno->Abre();
            }
        });
        const auto t0 = Reloj::now();
        const bool bien = pide == Pide::Escritura
                              ? manda({"begin immediate", "insert into t (v) values ('x')", "commit"})
                              : manda({"select count(*) from t"});
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - t0).count();
        abre.join();
        freno->Abre();
        QVERIFY(bien);
        QVERIFY2(ms >= minimoMs && ms <= maximoMs, qPrintable(QString("waited %1 ms").arg(ms)));
        if (pide == Pide::LecturaEnSuTransaccion)
            QVERIFY(manda({"commit"}));
    }
};

QTEST_GUILESS_MAIN(TstFrenoLectores)
#include "tst_FrenoLectores.moc"
