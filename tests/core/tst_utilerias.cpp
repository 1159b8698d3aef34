/*
 * Tests the shared helper routines: text cleaning and folding, search patterns, byte writing,
 * sounds, highest ids, folio counters and audit records. The text tests are tables of input and
 * expected output, while the others work on a test database with two companies, of which company 1
 * is the selected one. That database lives from initTestCase to cleanupTestCase, and init empties
 * the product and audit tables before each test. Counters are not emptied there, so the folio
 * tests set their own starting values.
 */
#include <QBuffer>
#include <QtTest>
#include <memory>

#include "TEntornoPrueba.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/Auditoria.h"
#include "core/rules/Folios.h"
#include "core/rules/TFiltroLista.h"
#include "core/rules/Textos.h"
#include "shell/TQuorvandelF.h"
#include "ui/Sonido.h"
#include "ui/TReproductorAudio.h"

namespace {

// Every counter column of Configura set to 5, read from the table itself (not from the routine's list).
QStringList PreparaContadores(TEntornoPrueba* env) {
    QStringList folios;
    const TResultadoBD info = env->Sql("Select name From pragma_table_info('Configura')");
    // Case is ignored because the table spells its counters both ways, as in FolioCot and
    // folioComanda.
    for (const auto& fila : info.Filas)
        if (fila[0].toString().startsWith("folio", Qt::CaseInsensitive))
            folios << fila[0].toString();
    // The separator carries the value for all names but the last, which gets its own: two columns
    // a and b give "a = 5, b = 5". There is no Where, so every company's row is set, and at least
    // one counter must have been found for the statement to be valid.
    env->Sql("Update Configura Set " + folios.join(" = 5, ") + " = 5");
    return folios;
}
// The counters that moved, per company, as "empresa:column=value".
QStringList Movidos(TEntornoPrueba* env, const QStringList& folios) {
    QStringList r;
    const TResultadoBD t =
        env->Sql("Select empresaID, " + folios.join(", ") + " From Configura Order By empresaID");
    for (const auto& fila : t.Filas)
        for (int i = 0; i < folios.size(); ++i)
            if (fila[i + 1].toInt() != 5)
                r << QString("%1:%2=%3").arg(fila[0].toInt()).arg(folios[i]).arg(fila[i + 1].toInt());
    return r;
}

} // namespace

class TstUtilerias : public QObject {
    Q_OBJECT
    std::unique_ptr<TEntornoPrueba> env;

    // Adds a product and returns its id. SQLite's last_insert_rowid() answers for the latest
    // insert on the connection, so it must be read before anything else is inserted.
    qint64 Producto(int empresa, int usuario) {
        env->Sql("Insert Into Productos (empresaID, clave, usuarioID) Values (:e, 'X', :u)",
                 {{":e", empresa}, {":u", usuario}});
        return env->Valor("select last_insert_rowid()").toLongLong();
    }

private slots:
    void initTestCase() {
        env = std::make_unique<TEntornoPrueba>();
        QVERIFY2(env->Listo(), qPrintable(env->Error()));
        // The second company exists to show that the routines leave other companies' rows alone;
        // its Configura row gives it counters of its own.
        env->Sql("Insert Into Empresa (empresaID, nombreEmpresaCorto) Values (2, 'OTRA')");
        env->Sql("Insert Into Configura (empresaID) Values (2)");
    }
    void cleanupTestCase() { env.reset(); }
    // QtTest calls this before each test function and each data row, so maximoIDTablaVacia can
    // count on an empty table.
    void init() {
        env->Sql("Delete From Productos");
        env->Sql("Delete From AuditoriasSistema");
    }

    void limpiaTexto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // Accented vowels of either case become plain capitals; ñ and ü become Ñ and Ü.
        QTest::newRow("café y Mañana")
            << QString::fromUtf8("  café  \r\nMañana´ ") << QString::fromUtf8("CAFE   MAÑANA");
        QTest::newRow("nombres con acentos") << QString::fromUtf8("maría lópez, josé muñoz, querétaro")
                                             << QString::fromUtf8("MARIA LOPEZ, JOSE MUÑOZ, QUERETARO");
        QTest::newRow("vocales minúsculas acentuadas") << QString::fromUtf8("áéíóú") << "AEIOU";
        QTest::newRow("ya limpio no cambia")
            << QString::fromUtf8("CAFE DE OLLA PIÑA") << QString::fromUtf8("CAFE DE OLLA PIÑA");
        // Only the Spanish letters are converted. A general upper-casing such as QString::toUpper
        // would also change these, turning ß into SS.
        QTest::newRow("otras letras como se escribieron")
            << QString::fromUtf8("àçö ß") << QString::fromUtf8("àçö ß");
        QTest::newRow("mayúscula acentuada") << QString::fromUtf8("Árbol") << "ARBOL";
        QTest::newRow("LF solo se queda") << "A\nB"
                                          << "A\nB";
        // Each CRLF pair gives its own blank, while a lone LF, as in the case above, stays.
        QTest::newRow("dos saltos CRLF") << "a\r\n\r\nb"
                                         << "A  B";
        QTest::newRow("vocales mayúsculas")
            << QString::fromUtf8("ÉXITO ÍNDICE ÓRBITA ÚNICO") << "EXITO INDICE ORBITA UNICO";
        QTest::newRow("ñ y ü en mayúscula")
            << QString::fromUtf8("niño über pingüino") << QString::fromUtf8("NIÑO ÜBER PINGÜINO");
        QTest::newRow("apóstrofo se conserva") << "D'Angelo's"
                                               << "D'ANGELO'S";
        QTest::newRow("marcas quitadas") << QString::fromUtf8("a`b|c°d¬e^f¨g´h~i") << "ABCDEFGHI";
        // Characters below the blank are cut at both ends, including control characters that are
        // not white space.
        QTest::newRow("controles en los extremos") << QString("\t\x01hola\x1f ") << "HOLA";
        // QString::trimmed would remove this no-break space and would leave \x01 in the case
        // above, so it cannot replace the routine's own trimming.
        QTest::newRow("espacio duro no se recorta")
            << QString::fromUtf8("\u00A0x") << QString::fromUtf8("\u00A0X");
        QTest::newRow("vacío") << ""
                               << "";
        QTest::newRow("sólo blancos") << " \r\n "
                                      << "";
    }
    void limpiaTexto() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(LimpiaTexto(texto), esperado);
    }

    // The typed side (PliegaTexto) and the stored side (the SQL a statement runs) fold alike, the database's
    // answer compared with the routine's for each text.
    void pliegaTexto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("vocales de ambas cajas") << QString::fromUtf8("áéíóú ÁÉÍÓÚ") << "AEIOU AEIOU";
        // Unlike the cleaning, folding also turns ñ into N and ü into U, so a search typed without
        // them finds the word.
        QTest::newRow("ñ y ü") << QString::fromUtf8("Piña pingüino PIÑA PINGÜINO")
                               << "PINA PINGUINO PINA PINGUINO";
        QTest::newRow("como lo deja el editor") << QString::fromUtf8("ARROZ SúPER") << "ARROZ SUPER";
        QTest::newRow("como lo deja la limpieza") << QString::fromUtf8("CAFe") << "CAFE";
        QTest::newRow("otras letras intactas") << QString::fromUtf8("ça à") << QString::fromUtf8("çA à");
        // The LIKE wildcards and the backslash pass unchanged: folding does no escaping.
        QTest::newRow("signos y blancos intactos") << " 50% a_b \\ "
                                                   << " 50% A_B \\ ";
        QTest::newRow("vacío") << ""
                               << "";
    }
    void pliegaTexto() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(PliegaTexto(texto), esperado);
        // The placeholder takes the place of a column name, so SQLite folds the same text that the
        // routine has just folded. A letter handled on one side alone would make stored rows
        // impossible to find.
        QCOMPARE(env->Valor("select " + PliegaColumnaSQL(":t"), {{":t", texto}}).toString(), esperado);
    }

    void capitalizaTexto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // The same letters the cleaning upper-cases are lower-cased after the first and capitalised first.
        QTest::newRow("acento mayúsculo") << QString::fromUtf8("jOSÉ") << QString::fromUtf8("José");
        QTest::newRow("primera acentuada") << QString::fromUtf8("ÁRBOL") << QString::fromUtf8("Árbol");
        QTest::newRow("primera acentuada minúscula")
            << QString::fromUtf8("ópalo") << QString::fromUtf8("Ópalo");
        QTest::newRow("ñ") << QString::fromUtf8("ñANDÚ") << QString::fromUtf8("Ñandú");
        QTest::newRow("jalapeño") << QString::fromUtf8("JALAPEÑO") << QString::fromUtf8("Jalapeño");
        // Only the first letter of the whole text is raised, not that of each word, and accents
        // are kept.
        QTest::newRow("café de olla")
            << QString::fromUtf8("CAFÉ DE OLLA") << QString::fromUtf8("Café de olla");
        QTest::newRow("ü") << QString::fromUtf8("PINGÜINO") << QString::fromUtf8("Pingüino");
        QTest::newRow("apóstrofo") << "o'BRIEN"
                                   << "O'brien";
        QTest::newRow("una letra") << "a"
                                   << "A";
        QTest::newRow("vacío") << ""
                               << "";
    }
    void capitalizaTexto() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(CapitalizaTexto(texto), esperado);
    }

    // What the editors show and the product editor stores as typed: upper case, accents kept.
    void mayusculasTexto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("café de olla")
            << QString::fromUtf8("café de olla") << QString::fromUtf8("CAFÉ DE OLLA");
        QTest::newRow("jalapeño") << QString::fromUtf8("Jalapeño") << QString::fromUtf8("JALAPEÑO");
        QTest::newRow("vocales") << QString::fromUtf8("áéíóúü") << QString::fromUtf8("ÁÉÍÓÚÜ");
        QTest::newRow("mayúsculas se quedan") << QString::fromUtf8("ÁRBOL Ñ") << QString::fromUtf8("ÁRBOL Ñ");
        // The outer blanks and the loose accent mark stay, which LimpiaTexto would remove; à is
        // left alone by both.
        QTest::newRow("signos y otras letras")
            << QString::fromUtf8(" 1/2 kg ´à ") << QString::fromUtf8(" 1/2 KG ´à ");
    }
    void mayusculasTexto() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(MayusculasTexto(texto), esperado);
    }

    void armaFiltroBusqueda_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("dos palabras") << "leche entera"
                                      << "*leche* | *entera*";
        // Extra blanks must not yield an empty word: it would become a pattern of asterisks alone,
        // which matches any text.
        QTest::newRow("doble blanco sin palabra vacía") << "  leche  entera "
                                                        << "*leche* | *entera*";
        QTest::newRow("una palabra") << QString::fromUtf8("café") << QString::fromUtf8("*café*");
        // The apostrophe is neither doubled nor removed, since the result is a pattern and not SQL
        // text.
        QTest::newRow("apóstrofo") << "o'higgins"
                                   << "*o'higgins*";
        QTest::newRow("controles recortados") << "\tleche\r\n"
                                              << "*leche*";
        QTest::newRow("sólo blancos") << "   "
                                      << "";
        QTest::newRow("vacío") << ""
                               << "";
    }
    void armaFiltroBusqueda() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(ArmaFiltroBusqueda(texto), esperado);
    }

    // The pattern of a search with a double blank must still narrow the list.
    void filtroConDobleBlancoNoMuestraTodo() {
        TFiltroLista filtro;
        filtro.Agrega(ArmaFiltroBusqueda("  leche  entera "));
        // One of the two words is enough for a match, and case is ignored: the pattern is in lower
        // case and the names are in capitals.
        QVERIFY(filtro.Coincide("LECHE LALA 1L"));
        QVERIFY(filtro.Coincide("CREMA ENTERA"));
        QVERIFY(!filtro.Coincide("PAN BLANCO"));
    }

    void copiaIzquierda_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("más que el largo") << "ABC" << 5 << "ABC";
        QTest::newRow("igual al largo") << "ABC" << 3 << "ABC";
        QTest::newRow("corta") << "ABCDEF" << 2 << "AB";
        QTest::newRow("cero") << "ABC" << 0 << "";
        // A negative count gives an empty text, whereas QString::left(-1) would return all of it.
        QTest::newRow("negativo") << "ABC" << -1 << "";
        // Letters are counted, not bytes: in UTF-8 these two would take four.
        QTest::newRow("acentos cuentan uno") << QString::fromUtf8("ñáé") << 2 << QString::fromUtf8("ñá");
    }
    void copiaIzquierda() {
        QFETCH(QString, texto);
        QFETCH(int, n);
        QFETCH(QString, esperado);
        QCOMPARE(CopiaIzquierda(texto, n), esperado);
    }

    void escribeBytes() {
        QBuffer flujo;
        flujo.open(QIODevice::ReadWrite);
        flujo.write("XY");
        flujo.seek(1);
        // Writing starts at the current position, 1: the Y is overwritten, two more bytes extend
        // the buffer, and the position ends at 1 + 3 = 4. The empty array further down changes
        // neither data nor position.
        EscribeBytes(QByteArray("abc"), flujo);
        QCOMPARE(flujo.pos(), qint64(4));
        QCOMPARE(flujo.data(), QByteArray("Xabc"));
        EscribeBytes(QByteArray(), flujo);
        QCOMPARE(flujo.pos(), qint64(4));
        QCOMPARE(flujo.data(), QByteArray("Xabc"));
    }

    void reproduceSonido() {
        TReproductorAudio* r = QuorvandelF->ReproductorAudio;
        QVERIFY(r);
        QVERIFY(r->Registrado("Click.mp3"));
        r->Reproducidos.clear();
        QuorvandelF->UtilizarSonidos = true;
        // An empty name and an unregistered one are passed over silently, without reaching the
        // list of played sounds.
        ReproduceSonido(QString());
        ReproduceSonido("NoExiste.mp3");
        QVERIFY(r->Reproducidos.isEmpty());
        ReproduceSonido("Click.mp3");
        QCOMPARE(r->Reproducidos, QStringList{"Click.mp3"});
        QuorvandelF->UtilizarSonidos = false;
        ReproduceSonido("Error.mp3");
        // The switch goes back on before the comparison, because a failing QCOMPARE leaves the
        // function at once and would skip the restoring.
        QuorvandelF->UtilizarSonidos = true;
        QCOMPARE(r->Reproducidos, QStringList{"Click.mp3"});
    }

    void maximoIDTablaVacia() {
        // With no rows there is no maximum, and the answer must be 0 and not an error.
        QCOMPARE(ObtenMaximoID("id", "Productos"), 0);
        QCOMPARE(ObtenMaximoIDGlobal("id", "Productos"), 0);
        QCOMPARE(ObtenMaximoIDUsuario("id", "Productos", "1"), 0);
    }

    void maximoIDPorEmpresaYUsuario() {
        const qint64 e1u1 = Producto(1, 1);
        const qint64 e1u2 = Producto(1, 2);
        Producto(1, 1);
        const qint64 e1u1b = Producto(1, 1);
        const qint64 e2u1 = Producto(2, 1);
        // The checks below tell the rows apart by id, so ids must grow in order of insertion. The
        // highest one belongs to company 2, which separates the global maximum from the one of the
        // selected company.
        QVERIFY(e2u1 > e1u1b && e1u1b > e1u2 && e1u2 > e1u1);
        QCOMPARE(ObtenMaximoID("id", "Productos"), int(e1u1b));
        QCOMPARE(ObtenMaximoIDGlobal("id", "Productos"), int(e2u1));
        // User 1 also owns the higher row of company 2, so this result shows that the search by
        // user stays within the selected company.
        QCOMPARE(ObtenMaximoIDUsuario("id", "Productos", "1"), int(e1u1b));
        QCOMPARE(ObtenMaximoIDUsuario("id", "Productos", "2"), int(e1u2));
        QCOMPARE(ObtenMaximoIDUsuario("id", "Productos", "3"), 0);
        // The user id is bound: a text that is not a number matches nobody and changes no statement.
        QCOMPARE(ObtenMaximoIDUsuario("id", "Productos", "1 or 1=1"), 0);
        QuorvandelF->EmpresaIDSeleccionada = "2";
        QCOMPARE(ObtenMaximoID("id", "Productos"), int(e2u1));
        // User 2 has a product, but in company 1, so nothing is found here.
        QCOMPARE(ObtenMaximoIDUsuario("id", "Productos", "2"), 0);
        // Company 1 is selected again because the folio tests expect its counters to move.
        QuorvandelF->EmpresaIDSeleccionada = "1";
    }

    // A document saver inside its transaction learns the id of the row it has not committed yet.
    void maximoIDDentroDeTransaccion() {
        const qint64 antes = Producto(1, 1);
        {
            // The block never commits, so leaving it undoes the insert, and the maximum is the
            // earlier id again.
            TTransaccionBD t(*ModuloDeDatos->ConexionBD);
            const qint64 nuevo = Producto(1, 1);
            QCOMPARE(ObtenMaximoID("id", "Productos"), int(nuevo));
        }
        QCOMPARE(ObtenMaximoID("id", "Productos"), int(antes));
    }

    void incrementaFolio_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("columna"); // a few kinds whose counter the documents name
        QTest::newRow("cotización") << 0 << "FolioCot";
        QTest::newRow("remisión") << 1 << "FolioRem";
        QTest::newRow("ajuste") << 7 << "FolioAjustes";
        QTest::newRow("comanda") << 11 << "folioComanda";
        // For these kinds the column name stays empty, and the test checks just that a single
        // counter moved, not which one.
        for (int i : {2, 3, 4, 5, 6, 8, 9, 10})
            QTest::newRow(qPrintable(QString("tipo %1").arg(i))) << i << QString();
    }
    void incrementaFolio() {
        // Two increments move exactly one counter of the selected company by two, and no other company's.
        QFETCH(int, tipo);
        QFETCH(QString, columna);
        const QStringList folios = PreparaContadores(env.get());
        IncrementaFolio(tipo);
        IncrementaFolio(tipo);
        const QStringList movidos = Movidos(env.get(), folios);
        // The count is checked first, so that reading element 0 below is valid.
        QCOMPARE(movidos.size(), 1);
        QVERIFY2(movidos[0].startsWith("1:") && movidos[0].endsWith("=7"), qPrintable(movidos[0]));
        if (!columna.isEmpty())
            QCOMPARE(movidos[0].mid(2).section('=', 0, 0).toLower(), columna.toLower());
    }
    void incrementaFolioUnContadorPorTipo() {
        // The twelve kinds own twelve different counters.
        const QStringList folios = PreparaContadores(env.get());
        for (int tipo = 0; tipo < 12; ++tipo)
            IncrementaFolio(tipo);
        const QStringList movidos = Movidos(env.get(), folios);
        // If two kinds shared a counter there would be 11 entries and one of them would read 7, so
        // the number and the values together prove that the twelve are distinct.
        QCOMPARE(movidos.size(), 12);
        for (const QString& m : movidos)
            QVERIFY2(m.startsWith("1:") && m.endsWith("=6"), qPrintable(m));
    }

    void incrementaFolioTipoFueraDeRango() {
        // These are the counters of kinds 0 and 11, the two ends of the range, which a number
        // clamped into range would move by mistake. Their sum stays 10 only if neither changes.
        env->Sql("Update Configura Set FolioCot = 5, folioComanda = 5");
        IncrementaFolio(-1);
        IncrementaFolio(12);
        QCOMPARE(ColumnaFolio(12), QString());
        QCOMPARE(env->Valor("Select FolioCot + folioComanda From Configura Where empresaID = 1").toInt(), 10);
    }

    void registraAuditoria() {
        // Company 2 is passed while company 1 is selected, so the record must take the company
        // from the argument. The comment has an apostrophe and outer blanks to prove that it is
        // stored exactly as given.
        RegistraAuditoria(2, 7, TiposAuditoria::Actualizacion, QString::fromUtf8("  D'Ávila  "), "viejo",
                          "42", ModulosSistema::CatalogosProductos);
        const TResultadoBD r =
            env->Sql("Select tipoAuditoria, usuarioID, empresaID, datoAnterior, datoNuevo, "
                     "comentarios, moduloSistema, fechaOperacion From AuditoriasSistema");
        QCOMPARE(r.Filas.size(), 1);
        const auto& f = r.Filas.first();
        // The kind of operation and the module are stored as readable texts, not as the numbers of
        // their enumerations.
        QCOMPARE(f[0].toString(), QString::fromUtf8("Actualización"));
        QCOMPARE(f[1].toInt(), 7);
        QCOMPARE(f[2].toInt(), 2);
        QCOMPARE(f[3].toString(), QString("viejo"));
        QCOMPARE(f[4].toString(), QString("42"));
        QCOMPARE(f[5].toString(), QString::fromUtf8("  D'Ávila  "));
        QCOMPARE(f[6].toString(), QString::fromUtf8("Catálogos -> Productos"));
        // No date is passed in, so it is enough that the record has one.
        QVERIFY(!f[7].toString().isEmpty());
    }
};

QTEST_MAIN(TstUtilerias)
#include "tst_utilerias.moc"
