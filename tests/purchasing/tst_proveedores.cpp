// The supplier list, picker and editor against a real server.
#include <QLabel>
#include <QtTest>

#include "TEntornoPrueba.h"
#include "TiendaCompras.h"
#include "purchasing/TProveedoresEditaF.h"
#include "purchasing/TProveedoresF.h"
#include "tests/catalogue/Ayudas.h"

using namespace EdicionProveedor;

namespace {

// Stands for the purchase editor waiting for a supplier.
class TAbridorPrueba : public IReceptorProveedor {
public:
    // The list fills this object through the pointer handed out below, so the opener owns the data
    // and has to outlive the list.
    TDatosProveedores datos;
    // A count and not a flag, so that a supplier handed back twice would be noticed too.
    int devoluciones = 0;
    pDatosProveedores DatosProveedorSeleccionado() override { return &datos; }
    void DevuelveSeleccionProveedores() override { ++devoluciones; }
};

// Builds a full set of editor rows, indexed by the Fila constants. The rows not named here stay
// empty, as in an editor where the user typed nothing in them.
QStringList Filas(const QString& nombre, const QString& cp, const QString& rfc, const QString& estado) {
    QStringList f;
    for (int i = 0; i < NumeroFilas; ++i)
        f << QString();
    // The name serves as legal name too, so a case with a blank legal name has to overwrite that
    // row afterwards.
    f[FilaNombre] = nombre;
    f[FilaRazonSocial] = nombre;
    f[FilaCP] = cp;
    f[FilaRFC] = rfc;
    f[FilaEstado] = estado;
    // The leading zero is there for valores, which checks that the phone is handled as text and
    // not as a number.
    f[FilaTelefono] = QStringLiteral("0667123456");
    return f;
}

QVariant Parametro(const TParametrosBD& p, const QString& nombre) {
    for (const auto& v : p)
        if (v.first == nombre)
            return v.second;
    // A missing parameter gives this text and not a null, so the isNull() check on calle passes
    // only if the parameter is present and null.
    return QStringLiteral("<ninguno>");
}

// Finds the first element whose text contains the name, or -1. The index refers to what the list
// shows at that moment, so it has to be looked up again once the list may have changed.
int IndicePorNombre(TListaVista* v, const QString& nombre) {
    for (int i = 0; i < v->Cuenta(); ++i)
        if (v->Elemento(i).Texto.contains(nombre))
            return i;
    return -1;
}

} // namespace

// The windows are reached through the globals ProveedoresF and ProveedoresEditaF, which turn null
// when their window goes away. The tests read them to learn whether a save or a pick closed the
// window, and so must look at the global, not at a pointer copied from it earlier.
class TstProveedores : public QObject {
    Q_OBJECT

    TProveedoresF* AbreLista() {
        // Sets the global as well as returning the window, because the checks and cleanup work
        // through the global. Espera lets the list load before anyone looks for an element in it.
        ProveedoresF = new TProveedoresF();
        ProveedoresF->show();
        Espera();
        return ProveedoresF;
    }

private slots:
    // Runs before each test row, so UltimoMensaje cannot report a message left by the previous
    // one.
    void init() { TMensajes::Historial.clear(); }
    // Runs after each row, also when a check failed and left windows open. Deleting a null pointer
    // does nothing, so windows that closed themselves need no special case; the editor goes before
    // the list that opened it.
    void cleanup() {
        delete ProveedoresEditaF;
        delete ProveedoresF;
    }

    // The save button's checks in order, and the values they let through.
    void valida_data() {
        QTest::addColumn<QStringList>("filas");
        QTest::addColumn<QString>("mensaje");
        // The legal name is blank here as well, so this row also fixes the order: the name is
        // checked first.
        QTest::newRow("sin nombre") << Filas("", "", "XAXX010101000", "SINALOA")
                                    << "No especificó el Nombre del Proveedor";
        // Two spaces count as empty, both here and for the RFC further down.
        QStringList sinRazon = Filas("ACME", "", "XAXX010101000", "SINALOA");
        sinRazon[FilaRazonSocial] = "  ";
        QTest::newRow("sin razón social") << sinRazon << "No especificó la Razón Social del Proveedor";
        QTest::newRow("sin RFC") << Filas("ACME", "", " ", "SINALOA") << "No especificó el RFC del Proveedor";
        QTest::newRow("RFC de 11") << Filas("ACME", "", "AAA0101011A", "SINALOA")
                                   << "La longitud del RFC debe ser de 12 ó 13 posiciones";
        QTest::newRow("RFC de 14") << Filas("ACME", "", "XAXX010101000A", "SINALOA")
                                   << "La longitud del RFC debe ser de 12 ó 13 posiciones";
        QTest::newRow("sin estado") << Filas("ACME", "", "AAA010101AAA", "")
                                    << "No especificó el Estado de la República del Proveedor";
        // The postal code is blank in all these rows, and this one passes: it is optional.
        QTest::newRow("RFC genérico") << Filas("ACME", "", "XAXX010101000", "SINALOA") << "";
        QTest::newRow("RFC de 12") << Filas("ACME", "", "AAA010101AAA", "SINALOA") << "";
    }
    void valida() {
        QFETCH(QStringList, filas);
        QFETCH(QString, mensaje);
        QCOMPARE(Valida(filas), mensaje);
    }

    void valores() {
        QStringList f = Filas("JOSÉ  ÑANDÚ", "01000", "XAXX010101000", "SINALOA");
        f[FilaEsHombre] = QStringLiteral("NO");
        // The state travels as an id given separately; the name in its row, SINALOA, is only for
        // display and must not reach the parameter.
        const TParametrosBD p = Valores(f, "25");
        QCOMPARE(Parametro(p, "cp").toString(), QStringLiteral("01000")); // leading zero kept
        QCOMPARE(Parametro(p, "telefono").toString(), QStringLiteral("0667123456"));
        QCOMPARE(Parametro(p, "estado").toInt(), 25);
        // Filas gives no country, so MEXICO is supplied by Valores itself.
        QCOMPARE(Parametro(p, "pais").toString(), QStringLiteral("MEXICO"));
        QCOMPARE(Parametro(p, "EsHombre").toInt(), 0);
        // An empty credit limit becomes 0, while the empty street below becomes null: the two
        // kinds of row treat "nothing typed" differently.
        QCOMPARE(Parametro(p, "limiteCredito").toDouble(), 0.0);
        QVERIFY(Parametro(p, "calle").isNull()); // an empty row stores null
        // Accents on vowels are dropped but Ñ stays, and the double space inside the name is kept.
        QCOMPARE(Parametro(p, "nombre").toString(), QStringLiteral("JOSE  ÑANDU"));
    }

    // A supplier stored without "¿Es Hombre?" shows no answer and keeps none when saved untouched; the
    // user's pick is stored, and a stored answer is kept.
    void esHombreSinRespuestaSeConserva_data() {
        QTest::addColumn<QString>("inicial"); // the stored value, as SQL
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<int>("opcion"); // -1 untouched, else the row picked in the list
        QTest::addColumn<QString>("guardado");
        QTest::newRow("sin respuesta, sin tocar") << "Null"
                                                  << "" << -1 << "nulo";
        // List position and stored value run opposite ways: option 0 is yes and stores 1, option 1
        // is no and stores 0.
        QTest::newRow("sin respuesta, elige sí") << "Null"
                                                 << "" << 0 << "1";
        QTest::newRow("sin respuesta, elige no") << "Null"
                                                 << "" << 1 << "0";
        QTest::newRow("hombre, sin tocar") << "1"
                                           << "SÍ" << -1 << "1";
        QTest::newRow("mujer, sin tocar") << "0"
                                          << "NO" << -1 << "0";
    }
    void esHombreSinRespuestaSeConserva() {
        QFETCH(QString, inicial);
        QFETCH(QString, mostrado);
        QFETCH(int, opcion);
        QFETCH(QString, guardado);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TiendaCompras::Llena(env);
        // The legal name is filled because the save refuses a supplier without one. The initial
        // value is spliced in as SQL, which is how the word Null becomes a real Null.
        env.Sql("Update Proveedores Set razonSocial = nombre, EsHombre = " + inicial + " Where id = 6");
        TProveedoresF* l = AbreLista();
        // Outside selection mode, pressing a supplier opens it in the editor.
        l->Vista->PulsaElemento(IndicePorNombre(l->Vista, "LACTEOS"));
        Espera();
        TProveedoresEditaF* e = ProveedoresEditaF;
        QVERIFY(e);
        // An unanswered question must show as empty. Showing NO would turn a missing answer into 0
        // at the next save.
        QCOMPARE(e->Vista->Fila(FilaEsHombre).Description, mostrado);
        // A state is picked in all the cases so that the check on the state cannot stop the save;
        // the rest stays untouched.
        e->Vista->PulsaFila(FilaEstado);
        e->ListaEstados->PulsaOpcion(0);
        if (opcion >= 0) {
            e->Vista->PulsaFila(FilaEsHombre);
            e->ListaGeneros->PulsaOpcion(opcion);
        }
        e->BotonSiguienteClick();
        Espera();
        // The editor closes only after a successful save. If it is still there, its last message
        // says which check refused.
        QVERIFY2(!ProveedoresEditaF, qPrintable(UltimoMensaje()));
        // ifnull turns the missing answer into a word, so that a kept Null cannot be confused with
        // a stored 0.
        QCOMPARE(env.Valor("Select ifnull(EsHombre, 'nulo') From Proveedores Where id = 6").toString(),
                 guardado);
    }

    // The editor end to end: a new supplier, typed as a user would; the legal name follows the first
    // text confirmed, the postal code keeps its zero, the audit row is written.
    void altaDesdeEditor() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // Sorted by name like the list in the editor, so this is the id behind option 0, picked
        // further down.
        const int estado = env.Valor("Select id From Estados Order By estado Limit 1").toInt();
        TProveedoresF* l = AbreLista();
        l->BotonNuevoClick();
        Espera();
        TProveedoresEditaF* e = ProveedoresEditaF;
        QVERIFY(e);
        QCOMPARE(e->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Alta Proveedor"));
        // The street is confirmed before the name on purpose: the legal name copies whichever text
        // comes first, and "acme" no longer replaces it. Typed text is also raised to capitals.
        EscribeFila(e, FilaCalle, "reforma");
        QCOMPARE(e->Vista->Fila(FilaRazonSocial).Description, QStringLiteral("REFORMA"));
        EscribeFila(e, FilaNombre, "acme");
        EscribeFila(e, FilaCP, "01000");
        EscribeFila(e, FilaLimiteCredito, "0");
        QVERIFY(e->Vista->Fila(FilaLimiteCredito).Description.isEmpty()); // 0 does not set it
        e->Vista->PulsaFila(FilaEstado);
        e->ListaEstados->PulsaOpcion(0);
        e->BotonSiguienteClick();
        Espera();
        QVERIFY(!ProveedoresEditaF);
        const TResultadoBD r = env.Sql("Select nombre, razonSocial, cp, estado, pais, EsHombre, "
                                       "limiteCredito, usuarioID From Proveedores");
        QCOMPARE(r.Filas.size(), 1);
        // EsHombre was never answered and is stored as 0: only an existing supplier keeps its
        // Null. The limit is 0.0 although its row stayed empty.
        QCOMPARE(r.Filas[0], (QVector<QVariant>{"ACME", "REFORMA", "01000", estado, "MEXICO", 0, 0.0, 1}));
        QCOMPARE(env.Valor("Select moduloSistema || '|' || comentarios From AuditoriasSistema").toString(),
                 QStringLiteral("Catálogos -> Proveedores|ACME"));
        // The list behind the editor shows the new supplier without being opened again.
        QCOMPARE(l->Vista->Cuenta(), 1);
    }

    // The picker hands the supplier back with the company's purchase tax mode and closes; a supplier
    // deleted meanwhile is not handed back and the picker stays open.
    void picker() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TiendaCompras::Llena(env);
        TAbridorPrueba compra;
        TProveedoresF* l = AbreLista();
        // Mode and opener are set before the first press, since they decide whether a press edits
        // the supplier or hands it back.
        l->ModoSeleccionProveedor = true;
        l->ManejadorComprasModulosDiversos = &compra;
        QuorvandelF->EsAdmin = 0; // picking needs no right
        // Taken while the supplier still exists. The row stays on screen after the delete below,
        // so the press lands on an element the server no longer has.
        const int lacteos = IndicePorNombre(l->Vista, "LACTEOS");
        env.Sql("Delete From Proveedores Where id = 6");
        l->Vista->PulsaElemento(lacteos);
        Espera();
        QCOMPARE(compra.devoluciones, 0);
        QVERIFY(ProveedoresF);
        // Looked up again because the failed pick may have refreshed the list and shifted the
        // positions.
        l->Vista->PulsaElemento(IndicePorNombre(l->Vista, "ABARROTES"));
        Espera();
        QCOMPARE(compra.devoluciones, 1);
        QCOMPARE(compra.datos.ID, 5);
        QCOMPARE(compra.datos.nombre, QStringLiteral("ABARROTES DEL NORTE"));
        QCOMPARE(compra.datos.domicilio, QStringLiteral("REFORMA 10"));
        QCOMPARE(compra.datos.limiteCredito, TDinero(10000));
        QCOMPARE(compra.datos.IVA, 2);
        // The window closes through the event loop after handing the supplier back, so the global
        // is waited for.
        QTRY_VERIFY(!ProveedoresF);
    }

    // Any purchase document, cancelled ones too, or an expense keeps a supplier; only the company's own.
    void borrado_data() {
        // The SQL that gives supplier 6 a document; an empty text means there is none to insert.
        QTest::addColumn<QString>("documento");
        QTest::addColumn<bool>("borra");
        QTest::newRow("orden cancelada")
            << "Insert Into Requisicion (empresaID, proveedor, cancelada) Values (1, 6, 1)" << false;
        QTest::newRow("recepción") << "Insert Into OrdenCompra (empresaID, proveedor) Values (1, 6)" << false;
        QTest::newRow("devolución")
            << "Insert Into DevolucionOrdenCompra (empresaID, proveedor) Values (1, 6)" << false;
        QTest::newRow("gasto") << "Insert Into Gastos (empresaID, proveedor) Values (1, 6)" << false;
        // The receipt names the same supplier id but belongs to company 2, so it must not hold
        // back a delete in company 1.
        QTest::newRow("de otra empresa")
            << "Insert Into OrdenCompra (empresaID, proveedor) Values (2, 6)" << true;
        QTest::newRow("sin documentos") << "" << true;
    }
    void borrado() {
        QFETCH(QString, documento);
        QFETCH(bool, borra);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TiendaCompras::Llena(env);
        if (!documento.isEmpty())
            env.Sql(documento);
        TProveedoresF* l = AbreLista();
        l->ItemMoreOptionClick(IndicePorNombre(l->Vista, "LACTEOS"));
        Espera();
        // Llena leaves two suppliers, so the list shows 1 after a delete and still 2 after a
        // refusal.
        QCOMPARE(l->Vista->Cuenta(), borra ? 1 : 2);
        QCOMPARE(env.Valor("Select Count(*) From Proveedores Where id = 6").toInt(), borra ? 0 : 1);
        if (!borra)
            QCOMPARE(UltimoMensaje(),
                     QStringLiteral("No puede eliminar un Proveedor con Transacciones Registradas"));
        // No right, no delete, whatever the list shows.
        QuorvandelF->EsAdmin = 0;
        // Supplier 5 has no documents in any of the cases, so only the missing right can be what
        // keeps it.
        QuorvandelF->PermisoProveedores = false;
        l->ItemMoreOptionClick(IndicePorNombre(l->Vista, "ABARROTES"));
        Espera();
        QCOMPARE(env.Valor("Select Count(*) From Proveedores Where id = 5").toInt(), 1);
    }
};

QTEST_MAIN(TstProveedores)
#include "tst_proveedores.moc"
