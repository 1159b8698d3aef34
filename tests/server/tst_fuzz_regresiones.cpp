// Every input the pipeline fuzzer kept (fuzz/regressions/: inputs that once crashed the server or
// tripped a sanitizer) and every seed of its corpus, replayed through ServidorBD::ProcesaPipeline
// the way the fuzzer feeds them: each must get a well-formed answer, and the server must still
// serve an ordinary statement afterwards.

#include "fuzz/EntradaFuzz.h"
#include "server/ServidorBD.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <nlohmann/json.hpp>

using nlohmann::json;

// Replays the saved inputs against one server that initTestCase prepares once, so what an earlier
// row leaves in the database is still there for later ones. Each file is split into request bodies
// sent in order, and the newest baton seen so far is handed to the next body, which lets one input
// carry a stream across several requests. Cursor and Respuesta judge only the form of an answer,
// since malformed SQL may rightly be refused. Batons gathered on the way are closed before the
// plain select that ends the row.
class TstFuzzRegresiones : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Declared after dir_ so that it is destroyed first, while the folder holding its database
    // still exists.
    std::unique_ptr<velantro::ServidorBD> servidor_;

    // status and answer of one body; fails the test for a status or body no client expects.
    // A cursor's answer: a head line with the baton, then entries, each a JSON object on its line.
    static bool Cursor(const std::string& respuesta, QString& error) {
        // inicio is where the next line starts. For a 14-character head line and a 12-character
        // entry, fin is 14 and then 27, inicio becomes 15 and then 28, and 28 is the size, so the
        // loop ends.
        size_t inicio = 0;
        bool cabeza = true;
        while (inicio < respuesta.size()) {
            const size_t fin = respuesta.find('\n', inicio);
            if (fin == std::string::npos) {
                error = QStringLiteral("a cursor line without its newline");
                return false;
            }
            // With exceptions turned off, bad JSON comes back as a discarded value and is reported
            // with its text instead of ending the test by a throw.
            const json j = json::parse(respuesta.substr(inicio, fin - inicio), nullptr, false);
            // Only the presence of the key counts, so a head line whose baton is null passes.
            if (j.is_discarded() || !j.is_object() || (cabeza ? !j.contains("baton") : !j.contains("type"))) {
                error = QStringLiteral("a bad cursor line: %1")
                            .arg(QString::fromStdString(respuesta.substr(inicio, fin - inicio)));
                return false;
            }
            cabeza = false;
            inicio = fin + 1;
        }
        // An empty answer never enters the loop and is caught here.
        if (cabeza)
            error = QStringLiteral("a cursor answer without its head line");
        return !cabeza;
    }
    static bool Respuesta(int estado, const std::string& respuesta, QString& error) {
        if (estado != 200 && estado != 400 && estado != 413 && estado != 500) {
            error = QStringLiteral("unexpected HTTP status %1").arg(estado);
            return false;
        }
        const json j = json::parse(respuesta, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            error =
                QStringLiteral("the answer is not a JSON object: %1").arg(QString::fromStdString(respuesta));
            return false;
        }
        // Only a 200 has to carry results; for the three error statuses any JSON object will do.
        if (estado == 200 && (!j.contains("results") || !j["results"].is_array())) {
            error = QStringLiteral("an answer 200 without results");
            return false;
        }
        return true;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        velantro::ConfiguracionServidor cfg;
        cfg.rutaBD = dir_.filePath("fuzz.db").toStdString();
        // PreparaBase is called and Inicia is not: the test hands its bodies straight to the
        // server object, with no HTTP connection between them.
        servidor_ = std::make_unique<velantro::ServidorBD>(cfg);
        QVERIFY2(servidor_->PreparaBase(), servidor_->UltimoError().c_str());
    }

    void entradaGuardada_data() {
        QTest::addColumn<QString>("ruta");
        const QString raiz = QFINDTESTDATA("../../fuzz");
        QVERIFY2(!raiz.isEmpty(), "fuzz/ not found next to the sources");
        // Counts over both folders, so a run that found nothing to replay fails instead of passing
        // unnoticed.
        int filas = 0;
        for (const char* carpeta : {"regressions", "corpus"}) {
            const QDir d(raiz + '/' + carpeta);
            for (const QString& nombre : d.entryList(QDir::Files, QDir::Name)) {
                if (nombre.startsWith('.'))
                    continue;
                // The folder is part of the row name, which keeps apart two files of the same name
                // in regressions and corpus.
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(carpeta, nombre))) << d.filePath(nombre);
                ++filas;
            }
        }
        QVERIFY2(filas > 0, "no saved inputs found");
    }
    void entradaGuardada() {
        QFETCH(QString, ruta);
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const QByteArray bytes = archivo.readAll();

        std::vector<std::string> batones;
        std::string baton;
        for (const std::string& cuerpo : entrada_fuzz::Cuerpos(bytes.toStdString())) {
            std::string texto = cuerpo;
            const std::string ruta = entrada_fuzz::Ruta(texto);
            const velantro::RespuestaHttp r =
                servidor_->Despacha("POST", ruta, entrada_fuzz::PonBaton(texto, baton));
            // A cursor request that fails answers with a single JSON object, so only its 200 is
            // read line by line.
            const bool cursor = ruta == "/v3/cursor" && r.estado == 200;
            const std::string& respuesta = r.cuerpo;
            QString error;
            QVERIFY2(cursor ? Cursor(respuesta, error) : Respuesta(r.estado, respuesta, error),
                     qPrintable(error));
            const std::string nuevo = entrada_fuzz::BatonDe(respuesta);
            // An answer without a baton leaves the previous one in use for the next body.
            if (!nuevo.empty()) {
                baton = nuevo;
                batones.push_back(nuevo);
            }
        }
        // Streams this input left open would otherwise last into the next row. The answers are not
        // checked, because a baton from early in the input may no longer be current.
        for (const std::string& b : batones) {
            std::string respuesta;
            servidor_->ProcesaPipeline(entrada_fuzz::CierraFlujo(b), respuesta);
        }

        std::string respuesta;
        QCOMPARE(
            servidor_->ProcesaPipeline(
                R"({"baton":null,"requests":[{"type":"execute","stmt":{"sql":"select 1"}},{"type":"close"}]})",
                respuesta),
            200);
        // A pipeline can answer 200 while one of its statements failed, so the type of the first
        // result is checked as well.
        const json j = json::parse(respuesta);
        QCOMPARE(j["results"][0]["type"].get<std::string>(), std::string("ok"));
    }
};

QTEST_MAIN(TstFuzzRegresiones)
#include "tst_fuzz_regresiones.moc"
