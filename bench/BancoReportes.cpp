// The Excel import and the catalogue export at shop scale.
// Import: a sheet of 10,000 product rows (5,000 stored, 5,000 new) through the import's batches and the
// server, against the same batches run by SQLite in-process on the same file, alternating, the catalogue
// reset between runs. Export: 100,000 products read into the grid, and the grid written as a workbook,
// each against writing the same cells as CSV with QTextStream; the workbook is then read back by
// python3-xlrd and compared cell by cell with the grid.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <vector>

#include "CatalogoBanco.h"
#include "LoteEnProceso.h"
#include "MedicionBanco.h"
#include "ServidorBanco.h"
#include "reports/TModeloReporte.h"
#include "reports/logic/TImportacionExcel.h"
#include "reports/logic/TablaReporte.h"
#include "server/ConexionSQLite.h"

namespace {

// Number of rows in the sheet. Llena stores codes K00000 to K04999 and the reset in main deletes
// from K05000 up; both limits are written into their SQL, so changing this number without them
// shifts the half new, half stored split.
constexpr int kFilas = 10000;
constexpr int kExportados = 100000;

// Seeds the file in one transaction, then hands the large catalogue to LlenaCatalogo. The && chain
// and the bien tests stop at the first statement that fails, and the result is false, which main
// treats as a failed setup.
bool Llena(sqlite3* db) {
    bool bien =
        Ejecuta(db, "BEGIN") &&
        Ejecuta(db, "INSERT INTO Empresa (empresaID, nombreEmpresaCorto) VALUES (1, 'BANCO'), (2, 'OTRA')") &&
        Ejecuta(db, "INSERT INTO Configura (empresaID, monedaIDProductos) VALUES (1, 1), (2, 1)") &&
        Ejecuta(db, "INSERT INTO Monedas (id, empresaID, descripcion, abreviacionPAC) VALUES (1, 1, 'PESO', "
                    "'MXN')") &&
        Ejecuta(db, "INSERT INTO Lineas (ID, empresaID, linea, padre) VALUES (1, 1, 'ABARROTES', 0)") &&
        Ejecuta(db, "INSERT INTO Unidades (id, empresaID, unidad) VALUES (1, 1, 'PIEZA')");
    // Twenty lines for company 2: l = 0 gives ID 100 and 'LINEA 00', l = 19 gives ID 119 and
    // 'LINEA 19'. PrimeraLinea = 100 and Lineas = 20 further down describe this same range and
    // have to change with it.
    for (int l = 0; bien && l < 20; ++l) {
        char sql[160];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Lineas (ID, empresaID, linea, padre) VALUES (%d, 2, 'LINEA %02d', 0)",
                      100 + l, l);
        bien = Ejecuta(db, sql);
    }
    // Company 1: the first half of the import's codes; company 2: the benches' catalogue, to export.
    bien = bien &&
           Ejecuta(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999) "
                       "INSERT INTO Productos (empresaID, linea, clave, producto, unidad, precio, activo) "
                       "SELECT 1, 1, printf('K%05d', i), 'ANTERIOR ' || i, 1, 1, 1 FROM n") &&
           Ejecuta(db, "COMMIT");
    // Filled in after the COMMIT above, and LlenaCatalogo is called only if everything before it
    // succeeded.
    TCatalogoBanco exportado;
    exportado.Empresa = 2;
    exportado.Productos = kExportados;
    exportado.Unidad = 2;
    exportado.PrimeraLinea = 100;
    exportado.Lineas = 20;
    return bien && LlenaCatalogo(db, exportado);
}

// Builds the sheet in memory, so reading a workbook from disk is no part of the import's time. The
// header comes from DisenoImportacion::Columnas and the values below are laid out by hand in that
// same order: a column added to or moved in the layout needs the same change here.
HojaXls Hoja() {
    HojaXls h;
    QStringList cabecera;
    for (const ColumnaDiseno& c : DisenoImportacion::Columnas(TipoImportacion::Productos))
        cabecera << c.Encabezado;
    h.Filas.append(cabecera);
    for (int i = 0; i < kFilas; ++i) {
        const QString n = QString::number(i);
        // ABARROTES and PIEZA are the line and unit Llena stored for company 1. The code is padded
        // to five digits, so i = 42 gives K00042, which matches the printf('K%05d') of the stored
        // half and makes that row an update, while i = 7000 gives K07000, a new product.
        h.Filas.append({"ABARROTES",
                        QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')),
                        "PRODUCTO " + n,
                        "PIEZA",
                        "01010101",
                        QString::number(i % 50),
                        "12.5",
                        "1",
                        "0",
                        "0",
                        "0",
                        "0",
                        "0",
                        "1",
                        QString::number(i % 30),
                        "0",
                        "20",
                        "19.5",
                        "19",
                        "18.5",
                        "18",
                        "0",
                        "16",
                        "0",
                        "Dato " + n,
                        QStringLiteral("750%1").arg(i, 10, 10, QLatin1Char('0')),
                        "100",
                        "5"});
    }
    // Has to equal the number of values in each row above, which is 28.
    h.Columnas = 28;
    return h;
}

// Peak resident memory of this process, as Linux reports it in the VmHWM line: "VmHWM:   51200 kB"
// loses its six-character label, is trimmed, and its first word gives 51200. Returns -1 if the
// file cannot be opened or has no such line.
long PicoMemoriaKB() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The yardstick for both export ratios: one pass over the grid, every cell quoted, numbers
// included, as the text that Muestra gives.
bool EscribeCsv(const TablaReporte& t, const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream s(&f);
    s << t.Encabezados.join(',') << '\n';
    for (const auto& fila : t.Filas) {
        for (int c = 0; c < fila.size(); ++c) {
            if (c)
                s << ',';
            s << '"' << fila[c].Muestra() << '"';
        }
        s << '\n';
    }
    // QTextStream keeps text in its own buffer. Without this flush the last part would be written
    // when s is destroyed, after error() had been read, and a full disk could go unnoticed.
    s.flush();
    return f.error() == QFile::NoError;
}

// The workbook's sheets, header rows skipped after the first, against the grid: texts equal, numbers equal.
bool IgualAlGrid(const QString& xls, const TablaReporte& t, const QString& carpeta) {
    // The grid goes to Python as one line per row with tabs between cells. A number is marked with
    // '#' and has 17 significant digits, enough for a double to come back exactly equal; the
    // format relies on texts that hold no tab or line break and do not start with '#'.
    const QString esperado = carpeta + "/esperado.tsv";
    QFile f(esperado);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QTextStream s(&f);
    for (const auto& fila : t.Filas) {
        QStringList c;
        for (const CeldaReporte& x : fila)
            c << (x.EsNumero ? "#" + QString::number(x.Numero.ADouble(), 'g', 17) : x.Texto);
        s << c.join('\t') << '\n';
    }
    // Closing the file makes the text stream flush first, so the file is complete before Python
    // opens it.
    f.close();
    // Rows of all sheets are joined in order, each sheet without its first row, and their count
    // must match the grid's. A workbook row shorter than the expected one is padded with empty
    // strings, so trailing blank cells compare equal. A failed assert ends Python with a nonzero
    // exit code.
    const QString script = QStringLiteral(
        "import sys, xlrd\n"
        "libro = xlrd.open_workbook(sys.argv[1])\n"
        "esperado = [l.rstrip('\\n').split('\\t') for l in open(sys.argv[2], encoding='utf-8')]\n"
        "filas = []\n"
        "for s in libro.sheets():\n"
        "    filas += [s.row_values(r) for r in range(1, s.nrows)]\n"
        "assert len(filas) == len(esperado), (len(filas), len(esperado))\n"
        "for f, e in zip(filas, esperado):\n"
        "    for v, x in zip(f + [''] * (len(e) - len(f)), e):\n"
        "        if x.startswith('#'):\n"
        "            assert v == float(x[1:]), (v, x)\n"
        "        else:\n"
        "            assert v == x, (v, x)\n"
        "print('ok')\n");
    QProcess p;
    p.start("/usr/bin/python3", {"-c", script, xls, esperado});
    // Waits up to ten minutes. A Python that does not start, runs out of time or lacks xlrd gives
    // false, the same as a cell that differs.
    return p.waitForFinished(600000) && p.exitCode() == 0 && p.readAllStandardOutput().trimmed() == "ok";
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // An unset, non-numeric or zero variable reads as 0, and a negative one also fails the test,
    // so each of these falls back to three runs.
    const int veces = qEnvironmentVariableIntValue("BENCH_REPORTES_VECES") > 0
                          ? qEnvironmentVariableIntValue("BENCH_REPORTES_VECES")
                          : 3;
    ServidorBanco servidor;
    std::string error;
    // This second connection opens the file the server is serving, so the reset and the in-process
    // side work on the same data as the import. It is attempted only once the server is ready;
    // otherwise db stays null and setup fails.
    sqlite3* db = servidor.Listo() ? velantro::AbreConexionSQLite(servidor.RutaBD(), false, error) : nullptr;
    if (!db || !velantro::PreparaConexionCliente(db, "FULL", error) || !Llena(db)) {
        std::fprintf(stderr, "bench setup: %s %s\n", servidor.Error().c_str(), error.c_str());
        return 1;
    }
    const HojaXls hoja = Hoja();
    // Removes the new half so that the next run inserts it again; the first 5,000 rows stay and
    // are updated once more. Comparing codes as text works because they all have five digits.
    auto reinicia = [db] {
        return Ejecuta(db, "DELETE FROM Productos WHERE empresaID = 1 AND clave >= 'K05000'");
    };
    try {
        auto c = servidor.NuevaConexion();
        std::vector<TLoteBD> lotes;
        // One whole import, from loading the catalogues to the last batch. With captura, each
        // batch sent is also copied into lotes, which the in-process side replays later.
        auto importa = [&](bool captura) {
            TImportacionExcel imp(*c, TipoImportacion::Productos, hoja, 1, 1);
            if (captura)
                imp.AlEnviar = [&lotes](const TLoteBD& l) { lotes.push_back(l); };
            imp.CargaCatalogos();
            while (!imp.Terminado())
                if (!imp.ImportaLote(250)) {
                    std::fprintf(stderr, "import: %s\n", qPrintable(imp.Error()));
                    std::exit(1);
                }
        };
        importa(true); // the batches for the reference, and the stream open before the first measure
        // BENCH_REPORTES_SOLO_EXPORTA=1 skips the import's figure, to profile the export on its own.
        const bool soloExporta = qEnvironmentVariableIntValue("BENCH_REPORTES_SOLO_EXPORTA") > 0;
        std::vector<double> tServidor, tProceso;
        for (int i = 0; i < (soloExporta ? 0 : veces); ++i)
            for (int lado = 0; lado < 2; ++lado) {
                // Done before the clock starts and before each side, so both find 5,000 codes
                // stored and 5,000 missing.
                if (!reinicia())
                    return 1;
                QElapsedTimer t;
                t.start();
                // The side that goes first changes each turn: server then in-process when i = 0,
                // in-process then server when i = 1. The server side is timed with catalogue
                // loading and batch building included, the other with the captured statements
                // alone.
                if ((i + lado) % 2 == 0) {
                    importa(false);
                    tServidor.push_back(t.nsecsElapsed() / 1e6);
                } else {
                    for (const TLoteBD& l : lotes)
                        if (!EnProceso(db, l))
                            return 1;
                    tProceso.push_back(t.nsecsElapsed() / 1e6);
                }
            }
        // With the import skipped both vectors are empty, so no median is taken. The memory peak
        // is read here, before the export, because it does not come down again and would otherwise
        // include the grid of 100,000 products.
        if (!soloExporta) {
            const double ms = Mediana(tServidor), mp = Mediana(tProceso);
            std::printf(
                "  Excel import of %d product rows (half new, half updates), %zu batches, median of %d: "
                "%.0f ms through the server; the same statements in-process %.0f ms: ratio %.2f (target <= "
                "3: %s); "
                "peak memory of the process (client and in-process server) %ld MB (target <= 200: %s)\n",
                kFilas, lotes.size(), veces, ms, mp, ms / mp, ms / mp <= 3 ? "met" : "NOT MET",
                PicoMemoriaKB() / 1024, PicoMemoriaKB() / 1024 <= 200 ? "met" : "NOT MET");
        }

        // Export: filling the grid, writing the workbook, writing CSV.
        QTemporaryDir dir;
        TModeloReporte modelo;
        TablaReporte tabla;
        std::vector<double> tLlena, tXls, tCsv;
        // Three times are kept per turn: filling the model, writing the workbook and writing the
        // CSV. Taking the grid out of the model falls between the clocks and counts for none of
        // them.
        for (int i = 0; i < veces; ++i) {
            QElapsedTimer t;
            t.start();
            modelo.Llena(ReportesProductos::CatalogoProductos(*c, 2));
            tLlena.push_back(t.nsecsElapsed() / 1e6);
            tabla = modelo.Tabla();
            const auto [xls, csv] = Compara(
                1, [&] { tabla.GuardaXls(dir.filePath("catalogo.xls")); },
                [&] { EscribeCsv(tabla, dir.filePath("catalogo.csv")); });
            tXls.push_back(xls);
            tCsv.push_back(csv);
        }
        const double ll = Mediana(tLlena), x = Mediana(tXls), cv = Mediana(tCsv);
        // Checked once, after the timing, with the workbook and the grid of the last turn.
        const bool igual = IgualAlGrid(dir.filePath("catalogo.xls"), tabla, dir.path());
        std::printf(
            "  catalogue export of %d products, median of %d: grid filled in %.0f ms, workbook written in "
            "%.0f ms (%.1f MB), the same cells as CSV with QTextStream %.0f ms: grid ratio %.2f (target <= "
            "2: "
            "%s), workbook ratio %.2f (target <= 2: %s); python3-xlrd reads every cell equal to the grid: "
            "%s\n",
            tabla.Productos, veces, ll, x, QFileInfo(dir.filePath("catalogo.xls")).size() / 1048576.0, cv,
            ll / cv, ll / cv <= 2 ? "met" : "NOT MET", x / cv, x / cv <= 2 ? "met" : "NOT MET",
            igual ? "yes" : "NO");
    } catch (const ErrorBD& e) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(e.mensaje()));
        return 1;
    }
    sqlite3_close(db);
    return 0;
}
