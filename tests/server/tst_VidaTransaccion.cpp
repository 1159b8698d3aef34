// How long a transaction kept alive by its client may stay open: one that holds the write lock (from
// BEGIN IMMEDIATE, or from its first write) keeps every other writer waiting and gets the shorter limit,
// counted from when it took the lock; one that only reads keeps the longer one. Past it the stream's next
// request is told TRANSACTION_TIMEOUT and nothing of the transaction stays.

#include "FlujoPrueba.h"
#include "server/ProcesadorPipeline.h"
#include "server/RegistroFlujos.h"

#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;
using Reloj = std::chrono::steady_clock;

using prueba::CreaBase;
using prueba::CuerpoPipeline;

} // namespace

class TstVidaTransaccion : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    int archivos_ = 0;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void escribirTieneSuPropioLimite_data() {
        QTest::addColumn<QStringList>("abre");  // the first request
        QTest::addColumn<int>("escribeTrasMs"); // then, this long after, an insert (-1: none)
        QTest::addColumn<int>("minimoMs");      // when the pings are told TRANSACTION_TIMEOUT, from the start
        QTest::addColumn<int>("maximoMs");
        // Write limit 1 s, transaction limit 5 s.
        QTest::newRow("BEGIN IMMEDIATE") << QStringList{"begin immediate"} << -1 << 900 << 2500;
        QTest::newRow("escribe dentro de BEGIN IMMEDIATE")
            << QStringList{"begin immediate", "insert into t (v) values ('x')"} << -1 << 900 << 2500;
        QTest::newRow("lee y escribe después")
            << QStringList{"begin", "select count(*) from t"} << 1500 << 2400 << 4000;
        QTest::newRow("solo lee") << QStringList{"begin", "select count(*) from t"} << -1 << 4900 << 6500;
    }
    void escribirTieneSuPropioLimite() {
        QFETCH(QStringList, abre);
        QFETCH(int, escribeTrasMs);
        QFETCH(int, minimoMs);
        QFETCH(int, maximoMs);
        const std::string ruta = dir_.filePath(QString("vida%1.db").arg(++archivos_)).toStdString();
        QVERIFY(CreaBase(ruta, "create table t (k integer primary key, v text)"));
        velantro::LimitesFlujos limites;
        limites.vidaEscritura = std::chrono::seconds(1);
        limites.vidaTransaccion = std::chrono::seconds(5);
        velantro::RegistroFlujos registro(ruta, limites);
        velantro::LimitesPipeline pipeline;
        pipeline.agrupaLotes = false;
        velantro::ProcesadorPipeline procesador(registro, pipeline);
        json baton;
        // The answer's code: "" when every request went well.
        const auto manda = [&](const std::vector<std::string>& sentencias) {
            std::string respuesta;
            const int estado = procesador.Procesa(CuerpoPipeline(baton, sentencias).dump(), respuesta);
            const json r = json::parse(respuesta, nullptr, false);
            if (estado != 200)
                return r.is_object() ? r.value("code", std::string("?")) : std::string("?");
            baton = r.value("baton", json());
            for (const auto& res : r.value("results", json::array()))
                if (res.value("type", "") != "ok")
                    return res["error"].value("code", std::string("?"));
            return std::string();
        };
        std::vector<std::string> primera;
        for (const QString& sql : abre)
            primera.push_back(sql.toStdString());
        const auto t0 = Reloj::now();
        QCOMPARE(manda(primera), std::string());
        bool escrito = false;
        std::string codigo;
        long long ms = 0;
        while (codigo.empty() && ms < 8000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ms = std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - t0).count();
            if (escribeTrasMs >= 0 && !escrito && ms >= escribeTrasMs) {
                codigo = manda({"insert into t (v) values ('después')"});
                escrito = true;
            } else {
                codigo = manda({"select 1"});
            }
        }
        QCOMPARE(codigo, std::string("TRANSACTION_TIMEOUT"));
        QVERIFY2(ms >= minimoMs && ms <= maximoMs, qPrintable(QString("told after %1 ms").arg(ms)));
        baton = nullptr;
        std::string respuesta;
        procesador.Procesa(CuerpoPipeline(nullptr, {"select count(*) from t"}).dump(), respuesta);
        QVERIFY2(respuesta.find("\"value\":\"0\"") != std::string::npos, respuesta.c_str());
    }
};

QTEST_GUILESS_MAIN(TstVidaTransaccion)
#include "tst_VidaTransaccion.moc"
