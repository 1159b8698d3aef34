// Draws the customer list and editor as a user sees them and keeps the pictures
// (VELANTRO_CAPTURAS names the folder; a temporary folder otherwise) to be looked at.
#include <QDir>
#include <QLabel>
#include <QSet>
#include <QtTest>

#include "Ayudas.h"
#include "TEntornoPrueba.h"
#include "catalogue/TClientesEditaF.h"
#include "catalogue/TClientesF.h"
#include "catalogue/TUnidadesF.h"

class TstCapturas : public QObject {
    Q_OBJECT
private slots:
    void pantallas();
};

// Opens the customer list, its editor, the editor's list of states and the unit list in turn. The
// texts are checked before a picture is taken, so a picture that is kept shows the expected data.
void TstCapturas::pantallas() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    // The three differ on purpose: ANA RUIZ has a phone, points and esHombre 0, while ABARROTES
    // GARCIA has a 12-character RFC, the length used for companies in Mexico. They aren't inserted
    // in name order, so the list has to sort them.
    env.Sql("insert into Clientes (empresaID, nombre, telefono, rfc, calle, numeroExterior, esHombre, "
            "puntos) values "
            "(1, 'ANA RUIZ', '0667123456', 'RUAA800101AB1', 'JUAREZ', '10', 0, 1234.5), "
            "(1, 'ABARROTES GARCIA', null, 'AGA800101AB1', 'MORELOS', '3', 1, 0), "
            "(1, 'CARLOS RUIZ', null, 'RUCC800101AB1', 'HIDALGO', '5', 1, 20)");
    env.Sql(
        "insert into Unidades (empresaID, unidad, claveSAT) values (1, 'PIEZA', 'H87'), (1, 'CAJA', 'XBX')");
    QuorvandelF->MostrarHTMLCatalogoClientes = true;
    const QString carpeta = qEnvironmentVariable("VELANTRO_CAPTURAS", env.Carpeta());
    QDir().mkpath(carpeta);
    // A picture must measure exactly 420 by 748. A grab is measured in device pixels, so this
    // expects a device pixel ratio of 1.
    auto guarda = [&](QWidget* w, const QString& nombre) {
        const QImage img = w->grab().toImage();
        QCOMPARE(img.size(), QSize(420, 748));
        // Something is drawn: a blank or single-colour window has only a few colours.
        QSet<QRgb> colores;
        // Sampling one pixel in four both ways takes 105 x 187 = 19,635 points instead of over
        // 300,000, enough to tell a drawn window from a blank one.
        for (int y = 0; y < img.height(); y += 4)
            for (int x = 0; x < img.width(); x += 4)
                colores.insert(img.pixel(x, y));
        QVERIFY2(colores.size() > 8, qPrintable(nombre));
        QVERIFY(img.save(QDir(carpeta).filePath(nombre)));
    };
    ClientesF = new TClientesF();
    ClientesF->show();
    Espera();
    // The three customers by name, the badge of points, the footer.
    QCOMPARE(ClientesF->Vista->Cuenta(), 3);
    QVERIFY(ClientesF->Vista->Elemento(0).Texto.contains("ABARROTES GARCIA"));
    QVERIFY(ClientesF->Vista->Elemento(1).Texto.contains("ANA RUIZ (0667123456)"));
    // 1234.5 points are shown with a thousands separator and two decimals.
    QCOMPARE(ClientesF->Vista->Elemento(1).Insignia, QStringLiteral("1,234.50"));
    QCOMPARE(ClientesF->Vista->Elemento(0).Icono, QStringLiteral("Empresa"));
    QCOMPARE(ClientesF->Vista->Elemento(1).Icono, QStringLiteral("Mujer"));
    QCOMPARE(ClientesF->Vista->TextoPie(), QStringLiteral("Número de Registros: 3"));
    guarda(ClientesF, "clientes.png");
    ClientesF->Vista->PulsaElemento(0);
    Espera();
    QVERIFY(ClientesEditaF);
    // Gives the editor the size guarda insists on; the wait after it lets the layout settle before
    // the picture.
    ClientesEditaF->resize(420, 748);
    Espera();
    QCOMPARE(ClientesEditaF->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Modifica Cliente"));
    QCOMPARE(ClientesEditaF->Vista->Fila(TClientesEditaF::FilaNombre).Description,
             QStringLiteral("ABARROTES GARCIA"));
    QCOMPARE(ClientesEditaF->Vista->Fila(TClientesEditaF::FilaCalle).Description, QStringLiteral("MORELOS"));
    guarda(ClientesEditaF, "cliente_edita.png");
    ClientesEditaF->Vista->PulsaFila(TClientesEditaF::FilaEstado);
    Espera(); // the pick list slides in
    QVERIFY(ClientesEditaF->ListaEstados->isVisible());
    QVERIFY(ClientesEditaF->Vista->EnDetalle());
    guarda(ClientesEditaF, "cliente_estados.png");
    // The windows go before env, which is destroyed at the end of the function, so none outlives
    // the database it was opened on.
    delete ClientesEditaF;
    delete ClientesF;
    UnidadesF = new TUnidadesF();
    UnidadesF->show();
    Espera();
    QCOMPARE(UnidadesF->Vista->Cuenta(), 2);
    // CAJA was inserted after PIEZA and still comes first, so the units are sorted by name. Its
    // SAT key goes on a second line in blue.
    QCOMPARE(UnidadesF->Vista->Elemento(0).Texto,
             QStringLiteral("<b>CAJA<br><font color=\"#1E90FF\">XBX</font></b>"));
    QCOMPARE(UnidadesF->Vista->TextoPie(), QStringLiteral("Número de Registros: 2"));
    guarda(UnidadesF, "unidades.png");
    delete UnidadesF;
}

QTEST_MAIN(TstCapturas)
#include "tst_capturas.moc"
