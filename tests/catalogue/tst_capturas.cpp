// Draws the customer list and editor as a user sees them and keeps the pictures
// (VELANTRO_CAPTURAS names the folder; a temporary folder otherwise) to be looked at.
#include <QDir>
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

void TstCapturas::pantallas() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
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
    auto guarda = [&](QWidget* w, const QString& nombre) {
        const QImage img = w->grab().toImage();
        QCOMPARE(img.size(), QSize(420, 748));
        QVERIFY(img.save(QDir(carpeta).filePath(nombre)));
    };
    ClientesF = new TClientesF();
    ClientesF->show();
    Espera();
    guarda(ClientesF, "clientes.png");
    ClientesF->Vista->PulsaElemento(0);
    Espera();
    QVERIFY(ClientesEditaF);
    ClientesEditaF->resize(420, 748);
    Espera();
    guarda(ClientesEditaF, "cliente_edita.png");
    ClientesEditaF->Vista->PulsaFila(TClientesEditaF::FilaEstado);
    Espera(250); // the pick list slides in
    guarda(ClientesEditaF, "cliente_estados.png");
    delete ClientesEditaF;
    delete ClientesF;
    UnidadesF = new TUnidadesF();
    UnidadesF->show();
    Espera();
    guarda(UnidadesF, "unidades.png");
    delete UnidadesF;
}

QTEST_MAIN(TstCapturas)
#include "tst_capturas.moc"
