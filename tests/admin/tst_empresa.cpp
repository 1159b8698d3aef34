/*
 * Drives the company page by row number, as a user would, and then reads the database to see what
 * was stored. Each test builds its own environment, waits for a loaded value before touching the
 * page, edits rows, presses the next button and waits for the page to destroy itself. Only then
 * are the tables queried, since the closing is the sign that the save went through. One test ends
 * with a second company, the other with changes to company 1.
 */
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include "../catalogue/Ayudas.h"
#include "FixturesAdmin.h"
#include "admin/TEmpresaF.h"
#include "core/data/TModuloDeDatos.h"

// The company page: a second company made from it, and a change of record, logo and access.
class TstEmpresa : public QObject {
    Q_OBJECT
private slots:
    void creaSegundaEmpresa() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        CreaTablasVecinas(env);
        SiembraEmpresaUno(env);
        // The new company takes 612 and OAXACA over from company 1 but not the postal code: 68000
        // here becomes 00000 there.
        env.Sql("Update Empresa Set FERegimenFiscal = '612', estado = 'OAXACA', codigoPostal = '68000' Where "
                "empresaID = 1");
        QPointer<TEmpresaF> f = EmpresaF = new TEmpresaF();
        QTRY_COMPARE(f->Vista->Fila(6).TagString, QString("612"));
        QCOMPARE(f->Vista->Fila(15).Description, QString("OAXACA"));

        f->Vista->PulsaFila(19); // "Crear Nueva Empresa"
        // Zero means there is no stored record behind the page, so the save adds company 2 and
        // does not overwrite company 1.
        QCOMPARE(f->RegistroEmpresa, 0);
        // This RFC is filled in by the page; the test does not type in row 5, and the same value
        // is found in the table afterwards.
        QCOMPARE(f->Vista->Fila(5).Description, QString("XAXX010101000"));
        EscribeFila(f, 0, "la nueva sucursal");
        EscribeFila(f, 1, "sucursal");
        EscribeFila(f, 4, "sucursal sa");
        // Typed in lower case and turned into capitals as the row takes it, before any save.
        QCOMPARE(f->Vista->Fila(0).Description, QString("LA NUEVA SUCURSAL"));
        f->BotonSiguienteClick();
        QTRY_VERIFY(f.isNull());
        const TResultadoBD r =
            env.Sql("Select nombreEmpresaCorto, rfc, codigoPostal, FERegimenFiscal, estado, "
                    "activo From Empresa Where empresaID = 2");
        QCOMPARE(r.Filas.size(), 1);
        QCOMPARE(r.Filas[0][0].toString(), QString("SUCURSAL"));
        QCOMPARE(r.Filas[0][1].toString(), QString("XAXX010101000"));
        QCOMPARE(r.Filas[0][2].toString(), QString("00000"));
        QCOMPARE(r.Filas[0][3].toString(), QString("612"));
        QCOMPARE(r.Filas[0][4].toString(), QString("OAXACA"));
        QCOMPARE(r.Filas[0][5].toInt(), 1);
        // Saving a new company also creates its settings row.
        QCOMPARE(env.Valor("Select count(*) From Configura Where empresaID = 2").toInt(), 1);
        // Neither access rows nor a logo for the new company.
        QCOMPARE(env.Valor("Select count(*) From UsuariosEmpresa Where empresaID = 2").toInt(), 0);
    }

    void cambiaLogotipoYAcceso() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // One user of each kind: 2 is an active cashier, 3 an administrator, 4 inactive. Only user
        // 2 qualifies for the page's list, hence the size of 1 expected below.
        env.Sql("Insert Into Usuarios (usuarioID, nombre, nUsuario, esAdmin, activo) Values (2, 'CAJERO', "
                "'caja', "
                "0, 1), (3, 'OTRO ADMIN', 'jefe', 1, 1), (4, 'DE VACACIONES', 'vaca', 0, 0)");
        // Users the page does not list (an administrator, an inactive cashier) keep their links.
        env.Sql("Insert Into UsuariosEmpresa (usuarioID, empresaID) Values (3, 1), (4, 1)");
        env.Sql("Update Empresa Set nombreEmpresaLargo = 'MI TIENDA', razonSocial = 'MI TIENDA SA', rfc = "
                "'MTI010101AB1', FERegimenFiscal = '601', codigoPostal = '68000', email = 'a@b.mx' Where "
                "empresaID = 1");
        QPointer<TEmpresaF> f = EmpresaF = new TEmpresaF();
        QTRY_COMPARE(f->Usuarios().size(), 1); // administrators are never listed
        QCOMPARE(f->Usuarios()[0].Nombre, QString("CAJERO"));

        // No file is written at the .gif path, and the refusal leaves MarcaLogotipo at 0. The .PNG
        // name is in capitals, so its acceptance shows that the extension need not be in lower
        // case.
        const QString gif = env.Carpeta() + "/logo.gif";
        const QString png = env.Carpeta() + "/logo.PNG";
        QImage(600, 200, QImage::Format_RGB32).save(png, "PNG");
        f->CargaLogotipo(gif);
        QCOMPARE(f->MarcaLogotipo, 0);
        QCOMPARE(UltimoMensaje(), QString::fromUtf8("No seleccionó un archivo de Imagen válido"));
        f->CargaLogotipo(png);
        QCOMPARE(f->MarcaLogotipo, 1);

        f->Vista->PulsaFila(17);
        QCOMPARE(f->ListaUsuarios->Opcion(0).Color, QColor("#FF0000")); // no access: red
        // The tap switches Acceso on, and the option's colour follows it from red to green.
        f->ListaUsuarios->PulsaOpcion(0);
        QVERIFY(f->Usuarios()[0].Acceso);
        QCOMPARE(f->ListaUsuarios->Opcion(0).Color, QColor("#008000"));
        // The main menu learns the short name as stored, without waiting for the next sign-in.
        QSignalSpy nombre(f.data(), &TEmpresaF::NombreCambiado);
        EscribeFila(f, 1, QStringLiteral("tienda centro"));
        f->BotonSiguienteClick();
        QTRY_VERIFY(f.isNull());
        QCOMPARE(nombre.count(), 1);
        QCOMPARE(nombre.at(0).at(0).toString(), QStringLiteral("TIENDA CENTRO"));
        QCOMPARE(env.Valor("Select nombreEmpresaCorto From Empresa Where empresaID = 1").toString(),
                 QStringLiteral("TIENDA CENTRO"));
        // The query asks for Logotipo1 too: if the full image had not been stored, no row would
        // come back and loadFromData would fail.
        QImage miniatura;
        QVERIFY(miniatura.loadFromData(
            env.Valor("Select Logotipo2 From Empresa Where empresaID = 1 and Logotipo1 Is Not Null")
                .toByteArray()));
        // The source is 600 x 200, so equal sides show that the thumbnail has a fixed square size
        // and does not keep the 3:1 shape.
        QCOMPARE(miniatura.size(), QSize(300, 300));
        // User 2 was added by the tap, while 3 and 4 were linked before and are not listed. A save
        // that replaced all links with the listed users would lose those two. The ordered subquery
        // is there to give the ids in ascending order.
        QCOMPARE(env.Valor("Select group_concat(usuarioID) From (Select usuarioID From UsuariosEmpresa Where "
                           "empresaID = 1 Order By usuarioID)")
                     .toString(),
                 QString("1,2,3,4"));
        QCOMPARE(env.Valor("Select email From Empresa Where empresaID = 1").toString(), QString("a@b.mx"));
    }
};

QTEST_MAIN(TstEmpresa)
#include "tst_empresa.moc"
