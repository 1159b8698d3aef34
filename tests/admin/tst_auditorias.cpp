// The audit log viewer: rows of a date range, grouped by exact module text.
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>

#include "TEntornoPrueba.h"
#include "admin/TAuditoriasF.h"
#include "tests/catalogue/Ayudas.h"

// Two levels are checked here. The first test feeds rows straight to Auditorias::Agrupa and needs
// no database. The second seeds AuditoriasSistema, drives the TAuditoriasF window through its date
// fields and consult button, and reads back the groups, the footer and the messages. The messages
// come from the static TMensajes::Historial, which both tests share.
class TstAuditorias : public QObject {
    Q_OBJECT
private slots:
    void init() { TMensajes::Historial.clear(); }
    // A failing QCOMPARE returns from the test at once, so the window is deleted here, where it is
    // reached after a failure too.
    void cleanup() { delete AuditoriasF; }

    void agrupaPorModuloExacto() {
        // Three spellings of one module, differing by an accent or by a capital letter. Rows 1, 2
        // and 5 share the first spelling and form group 0, row 3 forms group 1 and row 4 group 2,
        // in order of first appearance.
        const QVector<TFilaAuditoria> filas = {
            {"2024-03-05 10:00:00", "Inserción", "ANA", "7", "", "Catálogos -> Clientes"},
            {"2024-03-06 09:00:00", "Actualización", "ANA", "7", "  cambio <b>  ", "Catálogos -> Clientes"},
            {"2024-03-05 11:00:00", "Corte de Caja", "LUIS", "1", "", "Catalogos -> Clientes"},
            {"2024-03-05 12:00:00", "Otro", "LUIS", "2", "", "catálogos -> clientes"},
            {"2024-03-07 08:00:00", "Bonificación Puntos", "ANA", "3", "", "Catálogos -> Clientes"},
        };
        const QVector<TGrupoAuditoria> g = Auditorias::Agrupa(filas);
        QCOMPARE(g.size(), 3);
        QCOMPARE(g[0].Modulo, QStringLiteral("Catálogos -> Clientes"));
        QCOMPARE(g[0].Renglones.size(), 3);
        QCOMPARE(g[1].Id, 1);
        QCOMPARE(g[2].Modulo, QStringLiteral("catálogos -> clientes"));
        QCOMPARE(Auditorias::RegresaIndicePorTexto(g, "Catalogos -> Clientes"), 1);
        QCOMPARE(Auditorias::RegresaIndicePorTexto(g, "Ventas"), -1);
        const TRenglonAuditoria& r = g[0].Renglones[1];
        // The text is rich text: user and new datum on the first line, the date in its own colour
        // on the second.
        QCOMPARE(r.Texto,
                 QStringLiteral("<b>ANA 7<br><font color=\"#1E90FF\">2024-03-06 09:00:00</font></b>"));
        // The comment loses its outer spaces but keeps its inner "<b>" as typed. A row with a
        // comment gets the "Nota" badge, one with an empty comment gets none.
        QCOMPARE(r.Datos, QStringLiteral("cambio <b>"));
        QCOMPARE(r.Insignia, QStringLiteral("Nota"));
        QCOMPARE(r.Icono, QStringLiteral("Actualizacion"));
        QCOMPARE(g[0].Renglones[0].Insignia, QString());
        QCOMPARE(g[0].Renglones[2].Icono, QStringLiteral("Bonificacion"));
        QCOMPARE(g[1].Renglones[0].Icono, QStringLiteral("CorteCaja"));
        // "Otro" is no known kind, so its icon name stays empty instead of falling back to another
        // picture.
        QCOMPARE(g[2].Renglones[0].Icono, QString());
        // Categoria ties a row back to its group: 2 is the index of the group it sits in.
        QCOMPARE(g[2].Renglones[0].Categoria, 2);
        QCOMPARE(Auditorias::CuentaRenglones(g), 5);
        // Every kind the viewer names a picture for has that picture.
        for (const char* icono :
             {"Insercion", "Cancelacion", "CorteVenta", "CorteCaja", "Bonificacion", "Actualizacion"})
            QVERIFY2(QFile::exists(QStringLiteral(":/images/%1.svg").arg(QLatin1String(icono))), icono);
    }

    void visorListaElRangoDeLaEmpresa() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        const QString hoy = QDate::currentDate().toString("yyyy-MM-dd");
        env.Sql("insert into Usuarios (usuarioID, nombre, nUsuario, activo) values (2, 'LUIS', 'luis', 1)");
        // For company 1 from the 4th to the 5th the first three rows count. The others each miss
        // by one thing: company 2, user 9 without a Usuarios row, and midnight of the 6th, one
        // minute after the 23:59 row that must still be included.
        env.Sql("insert into AuditoriasSistema (tipoAuditoria, usuarioID, empresaID, datoNuevo, comentarios, "
                "moduloSistema, fechaOperacion) values "
                "('Inserción', 1, 1, '10', 'alta', 'Ventas -> Remisión', '2024-03-05 23:59:00'), "
                "('Cancelación', 2, 1, '10', '', 'Ventas -> Remisión', '2024-03-04 08:00:00'), "
                "('Inserción', 1, 1, '3', '', 'Catálogos -> Clientes', '2024-03-05 10:00:00'), "
                "('Inserción', 1, 2, '4', '', 'Catálogos -> Clientes', '2024-03-05 10:00:00'), "
                "('Inserción', 9, 1, '5', '', 'Catálogos -> Clientes', '2024-03-05 10:00:00'), "
                "('Inserción', 1, 1, '6', '', 'Ventas -> Remisión', '2024-03-06 00:00:00')");
        // No fechaOperacion is given, so the column's default dates this row and the query for
        // today finds it.
        env.Sql(
            "insert into AuditoriasSistema (tipoAuditoria, usuarioID, empresaID, datoNuevo, moduloSistema) "
            "values ('Actualización', 2, 1, '11', 'Seguridad del Sistema -> Usuarios')");
        AuditoriasF = new TAuditoriasF();
        AuditoriasF->show();
        TAuditoriasF* a = AuditoriasF;
        QCOMPARE(a->TablaFechas->Fila(0).Description, QDate::currentDate().toString("dd/MM/yyyy"));

        // Today's row, written by the database's clock.
        a->BotonConsultaClick();
        Espera();
        QCOMPARE(a->CuentaResultados(), 1);
        QCOMPARE(a->PaginadorDatos->currentWidget(), a->ResultadoDetalle);

        a->FechaInicio->setDate(QDate(2024, 3, 6));
        a->FechaFin->setDate(QDate(2024, 3, 4));
        a->BotonConsultaClick();
        QCOMPARE(UltimoMensaje(),
                 QStringLiteral("La Fecha de Inicio debe ser igual o menor a la Fecha de Fin"));

        a->FechaInicio->setDate(QDate(2024, 3, 4));
        a->FechaFin->setDate(QDate(2024, 3, 5));
        a->BotonConsultaClick();
        Espera();
        QCOMPARE(a->TablaFechas->Fila(1).Description, QStringLiteral("05/03/2024"));
        // Groups come sorted by module: Catálogos is first although a Ventas row was inserted
        // before it.
        QCOMPARE(a->Grupos().size(), 2);
        QCOMPARE(a->Grupos()[0].Modulo, QStringLiteral("Catálogos -> Clientes"));
        QCOMPARE(a->Grupos()[0].Renglones.size(), 1); // not the other company's, not the vanished user's
        QCOMPARE(a->Grupos()[1].Renglones.size(), 2);
        QVERIFY(a->Grupos()[1].Renglones[0].Texto.startsWith("<b>LUIS 10")); // by time within the group
        QCOMPARE(a->TextoPie(), QStringLiteral("Número de Registros: 3"));
        QCOMPARE(a->EtiquetaSubPanelTituloForma->text(),
                 QStringLiteral("Bitácoras 04/03/2024 al 05/03/2024"));
        QCOMPARE(a->ListaDetalle->topLevelItemCount(), 2);
        // The argument counts rows from 0 across the groups, without headings: 0 is the Catálogos
        // row, 1 is LUIS, 2 is ANA's row with the comment "alta".
        a->ListaDetalleItemAccessoryClick(2);
        QCOMPARE(UltimoMensaje(), QStringLiteral("alta"));

        a->FechaInicio->setDate(QDate(2020, 1, 1));
        a->FechaFin->setDate(QDate(2020, 1, 1));
        a->BotonConsultaClick();
        Espera();
        QCOMPARE(UltimoMensaje(), QStringLiteral("No hubo resultados con esa información"));
        QCOMPARE(a->TextoPie(), QStringLiteral("Número de Registros: 0"));
        // The earlier results must leave the tree when a query finds nothing.
        QCOMPARE(a->ListaDetalle->topLevelItemCount(), 0);
    }
};

QTEST_MAIN(TstAuditorias)
#include "tst_auditorias.moc"
