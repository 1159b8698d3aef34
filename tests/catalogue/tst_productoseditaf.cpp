// The product editor: its checks, a new product's defaults, and insert and update against a real server.
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include "Ayudas.h"
#include "TEntornoPrueba.h"
#include "catalogue/TGeneraCodigoBarra.h"
#include "catalogue/TPanelFoto.h"
#include "catalogue/TProductosEditaF.h"
#include "catalogue/logic/ProductoEdicion.h"
#include "catalogue/logic/TCanalFoto.h"
#include "core/data/TModuloDeDatos.h"
#include "reader/IFuenteCuadros.h"
#include "ui/TLectorCodigosBarraF.h"
#include "ui/TListaSeleccion.h"

namespace {
// A camera the test feeds frame by frame.
class TCamaraPrueba : public IFuenteCuadros {
public:
    using IFuenteCuadros::IFuenteCuadros;
    bool Disponible() const override { return true; }
    void Inicia() override { ++inicios; }
    void Detiene() override { ++paradas; }
    void Envia(Qt::GlobalColor color) {
        QImage cuadro(30, 20, QImage::Format_RGB32);
        cuadro.fill(color);
        emit CuadroListo(cuadro);
    }
    int inicios = 0, paradas = 0;
};
} // namespace

class TstProductosEditaF : public QObject {
    Q_OBJECT
private slots:
    void init() { TMensajes::Historial.clear(); }
    void cleanup() { delete ProductosEditaF; }
    void validacion_data();
    void validacion();
    void valoresDeUnNuevo();
    void altaYCambio();
    void movimientoDuranteLaEdicionSeConserva();
    void fotoPorEstado();
    void fotoQuitadaSigueQuitada_data();
    void filasSegunAjustes_data();
    void filasSegunAjustes();
    void iconoDelCodigoYEtiqueta();
    void fotoQuitadaSigueQuitada();
    void camaraConVistaYDisparador_data();
    void camaraConVistaYDisparador();

private:
    static void Catalogos(TEntornoPrueba& env) {
        env.Sql("Insert Into Unidades (ID, empresaID, unidad, claveSAT) Values (4, 1, 'PIEZA', 'H87')");
        env.Sql("Insert Into Monedas (id, empresaID, descripcion, tipoCambioVenta) Values (2, 1, 'PESO', 1)");
        env.Sql("Update Configura Set unidadIDProductos = 4, monedaIDProductos = 2, claveSATProductos = "
                "'01010101', AutoNumeraCatalogosProductos = 1, CapInvInicial = 0 Where empresaID = 1");
    }
    // Product 9, "FOCO", with a red photo stored.
    static void FocoConFotoRoja(TEntornoPrueba& env) {
        Catalogos(env);
        env.Sql("Insert Into Productos (id, empresaID, clave, producto, unidad, moneda, claveSAT, activo) "
                "Values (9, 1, 'X', 'FOCO', 4, 2, '01010101', 1)");
        QImage rojo(30, 20, QImage::Format_RGB32);
        rojo.fill(Qt::red);
        env.Sql("Insert Into ProductosFotos (ID, Posicion, Foto, Miniatura) Values (9, 1, :f, :f)",
                {{":f", TCanalFoto::CodificaPNG(rojo)}});
    }
    static TProductosEditaF* Abre(int id, int linea = 3) {
        ProductosEditaF = new TProductosEditaF(id, linea);
        ProductosEditaF->show();
        Espera();
        return ProductosEditaF;
    }
};

void TstProductosEditaF::validacion_data() {
    QTest::addColumn<QStringList>("filas");
    QTest::addColumn<bool>("nuevo");
    QTest::addColumn<QString>("mensaje");
    const QStringList bien{"A1", "TORNILLO", "PIEZA", "PESO", "01010101"};
    auto con = [&](int i, const QString& v) {
        QStringList f = bien;
        f[i] = v;
        return f;
    };
    QTest::newRow("sin clave") << con(0, "  ") << true << "No especificó la Clave del Producto";
    QTest::newRow("clave usada") << con(0, "USADA") << true << "Ya existe esa Clave del Producto";
    QTest::newRow("clave usada, guardado") << con(0, "USADA") << false << "";
    QTest::newRow("sin descripción") << con(1, "") << true << "No especificó la Descripción del Producto";
    QTest::newRow("sin unidad") << con(2, "") << true << "No especificó la Unidad de Medida del Producto";
    QTest::newRow("sin moneda") << con(3, "") << false << "No especificó la Moneda del Producto";
    QTest::newRow("sin SAT") << con(4, " ") << true << "No especificó la Clave del SAT del Producto";
    QTest::newRow("SAT de 7") << con(4, "0101010") << true << "La Clave del SAT debe contener 8 dígitos";
    QTest::newRow("SAT de 9") << con(4, "010101010") << true << "La Clave del SAT debe contener 8 dígitos";
    QTest::newRow("SAT de letras") << con(4, "ABCDEFGH") << true << "";
    QTest::newRow("orden: clave antes que SAT")
        << QStringList{"", "", "", "", "1"} << true << "No especificó la Clave del Producto";
}

void TstProductosEditaF::validacion() {
    QFETCH(QStringList, filas);
    QFETCH(bool, nuevo);
    QFETCH(QString, mensaje);
    const TRequeridosProducto r{filas[0], filas[1], filas[2], filas[3], filas[4]};
    QCOMPARE(ValidaProducto(r, nuevo, [](const QString& c) { return c == QLatin1String("USADA"); }), mensaje);
}

void TstProductosEditaF::valoresDeUnNuevo() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Catalogos(env);
    TProductosEditaF* e = Abre(0);
    QCOMPARE(e->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Alta Producto"));
    QCOMPARE(e->Vista->Cuenta(), 33);                             // no ranges row for a new product
    QCOMPARE(e->Vista->Fila(0).Description, QStringLiteral("1")); // automatic code, no product yet
    QCOMPARE(e->Vista->Fila(2).Description, QStringLiteral("PIEZA"));
    QCOMPARE(e->Vista->Fila(2).TagString, QStringLiteral("4"));
    // The unit list offers each unit with its SAT key beside it.
    QCOMPARE(e->ListaUnidadesMedida->Cuenta(), 1);
    QCOMPARE(e->ListaUnidadesMedida->Opcion(0).Insignia, QStringLiteral("H87"));
    QCOMPARE(e->Vista->Fila(3).Description, QStringLiteral("PESO"));
    QCOMPARE(e->Vista->Fila(4).Description, QStringLiteral("01010101"));
    QCOMPARE(e->Vista->Fila(5).Description, QStringLiteral("0.00"));
    QCOMPARE(e->Vista->Fila(7).Description, QStringLiteral("SÍ"));
    QCOMPARE(e->Vista->Fila(8).Description, QStringLiteral("NO"));
    QCOMPARE(e->Vista->Fila(31).Description, QStringLiteral("SÍ"));
    // Without CapInvInicial stock and cost cannot be typed.
    e->Vista->PulsaFila(5);
    QVERIFY(!e->Vista->EnDetalle());
}

void TstProductosEditaF::altaYCambio() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Catalogos(env);
    TProductosEditaF* e = Abre(0, 3);
    int guardado = 0;
    connect(e, &TFormaEditor::Guardado, this, [&](int id, bool) { guardado = id; });
    EscribeFila(e, 1, "tornillo");
    EscribeFila(e, 15, "12.5");
    e->Vista->PulsaFila(13); // kiosk: yes
    e->BotonSiguienteClick();
    Espera();
    QVERIFY(!ProductosEditaF);
    QVERIFY(guardado > 0);
    QCOMPARE(
        env.Valor("select clave || '/' || producto || '/' || linea || '/' || unidad || '/' || moneda || "
                  "'/' || precio || '/' || MostrarKioskoPV || '/' || activo from Productos where id = :id",
                  {{":id", guardado}})
            .toString(),
        QStringLiteral("1/TORNILLO/3/4/2/12.5/1/1"));
    QCOMPARE(
        env.Valor("select count(*) from AuditoriasSistema where moduloSistema = 'Catálogos -> Productos' and "
                  "tipoAuditoria = 'Inserción' and datoNuevo = :id",
                  {{":id", QString::number(guardado)}})
            .toInt(),
        1);

    e = Abre(guardado);
    QCOMPARE(e->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Modifica Producto"));
    QCOMPARE(e->Vista->Cuenta(), 34);
    QCOMPARE(e->Vista->Fila(15).Description, QStringLiteral("12.500000"));
    e->Vista->PulsaFila(0); // a stored code cannot change
    QVERIFY(!e->Vista->EnDetalle());
    EscribeFila(e, 4, "1234567");
    e->BotonSiguienteClick();
    QCOMPARE(UltimoMensaje(), QStringLiteral("La Clave del SAT debe contener 8 dígitos"));
    EscribeFila(e, 4, "12345678");
    e->BotonSiguienteClick();
    Espera();
    QVERIFY(!ProductosEditaF);
    QCOMPARE(env.Valor("select claveSAT from Productos where id = :id", {{":id", guardado}}).toString(),
             QStringLiteral("12345678"));
    QCOMPARE(
        env.Valor("select count(*) from AuditoriasSistema where tipoAuditoria = 'Actualización'").toInt(), 1);
}

void TstProductosEditaF::movimientoDuranteLaEdicionSeConserva() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Catalogos(env);
    env.Sql("Update Configura Set CapInvInicial = 1"); // stock and cost editable, yet not edited here
    env.Sql("Insert Into Productos (id, empresaID, clave, producto, unidad, moneda, claveSAT, Existencia, "
            "pCompra, manejaInventarios, activo) Values (9, 1, 'X', 'CLAVO', 4, 2, '01010101', 10, 3, 1, 1)");
    TProductosEditaF* e = Abre(9);
    QCOMPARE(e->Vista->Fila(5).Description, QStringLiteral("10.000000"));
    // A sale and a receipt on another station while the editor is open.
    env.Sql("Update Productos Set Existencia = 7, pCompra = 3.5 Where id = 9");
    EscribeFila(e, 1, "clavo largo");
    e->BotonSiguienteClick();
    Espera();
    QVERIFY(!ProductosEditaF);
    QCOMPARE(env.Valor("select producto || '/' || Existencia || '/' || pCompra from Productos where id = 9")
                 .toString(),
             QStringLiteral("CLAVO LARGO/7.0/3.5"));
    // Typed stock is written; the cost left alone keeps the stored one.
    e = Abre(9);
    env.Sql("Update Productos Set pCompra = 4 Where id = 9");
    EscribeFila(e, 5, "20");
    e->BotonSiguienteClick();
    Espera();
    QCOMPARE(env.Valor("select Existencia || '/' || pCompra from Productos where id = 9").toString(),
             QStringLiteral("20.0/4.0"));
}

void TstProductosEditaF::fotoPorEstado() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Catalogos(env);
    QImage imagen(300, 200, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    TProductosEditaF* e = Abre(0);
    int id = 0;
    connect(e, &TFormaEditor::Guardado, this, [&](int g, bool) { id = g; });
    EscribeFila(e, 1, "foco");
    e->Foto->AccionTomarFotoDidFinishTaking(imagen);
    e->BotonSiguienteClick();
    Espera();
    QVERIFY(id > 0);
    const QString fotos = "select count(*) from ProductosFotos where ID = :id and Posicion = 1";
    QCOMPARE(env.Valor(fotos, {{":id", id}}).toInt(), 1);

    // A new picture for a product that has one rewrites it: never a second position-1 row.
    e = Abre(id);
    QVERIFY(e->Foto->Canal.HayImagen());
    imagen.fill(Qt::blue);
    e->Foto->AccionTomarFotoDidFinishTaking(imagen);
    e->BotonSiguienteClick();
    Espera();
    QCOMPARE(env.Valor(fotos, {{":id", id}}).toInt(), 1);

    e = Abre(id);
    e->Foto->BotonBorrarFotoClick();
    e->BotonSiguienteClick();
    Espera();
    QCOMPARE(env.Valor("select count(*) from ProductosFotos where ID = :id", {{":id", id}}).toInt(), 0);
}

void TstProductosEditaF::fotoQuitadaSigueQuitada_data() {
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<int>("color"); // the stored photo's colour afterwards, 0 = no photo row
    const int rojo = int(Qt::red), verde = int(Qt::green);
    QTest::newRow("quitar") << QStringList{"quitar"} << 0;
    QTest::newRow("quitar, cargar y cancelar") << QStringList{"quitar", "cancelar"} << 0;
    QTest::newRow("quitar, archivo que no es imagen") << QStringList{"quitar", "gif"} << 0;
    QTest::newRow("quitar, cámara sin foto") << QStringList{"quitar", "camara"} << 0;
    QTest::newRow("quitar, reabrir la página") << QStringList{"quitar", "atras", "pagina"} << 0;
    QTest::newRow("quitar, rotar") << QStringList{"quitar", "rotar"} << 0;
    QTest::newRow("quitar, foto nueva") << QStringList{"quitar", "cancelar", "nueva"} << verde;
    QTest::newRow("quitar, archivo nuevo, rotar") << QStringList{"quitar", "archivo", "rotar"} << verde;
    QTest::newRow("nueva, quitar") << QStringList{"nueva", "quitar"} << 0;
    QTest::newRow("sin quitar, cargar y cancelar") << QStringList{"cancelar", "camara"} << rojo;
}

// A removed photo stays removed whatever the photo page is asked afterwards, until a new picture
// replaces it; the save then removes the stored photo or rewrites it with the new one.
void TstProductosEditaF::fotoQuitadaSigueQuitada() {
    QFETCH(QStringList, pasos);
    QFETCH(int, color);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    FocoConFotoRoja(env);
    QTemporaryDir dir;
    QImage verde(30, 20, QImage::Format_RGB32);
    verde.fill(Qt::green);
    const QString archivo = dir.filePath("verde.png");
    QVERIFY(verde.save(archivo));

    TProductosEditaF* e = Abre(9);
    QVERIFY(e->Foto->Canal.HayImagen());
    e->Foto->CreaCamara = []() -> IFuenteCuadros* { return nullptr; }; // no camera on this device
    e->Vista->PulsaFila(TProductosEditaF::FFoto);
    for (const QString& paso : pasos) {
        if (paso == "quitar")
            e->Foto->BotonBorrarFotoClick();
        else if (paso == "cancelar" || paso == "gif" || paso == "archivo") {
            const QString ruta = paso == "cancelar" ? QString() : paso == "gif" ? "foto.gif" : archivo;
            e->Foto->EligeArchivo = [ruta] { return ruta; };
            e->Foto->BotonCargarFotoClick();
        } else if (paso == "camara")
            e->Foto->BotonFotoRegistroClick();
        else if (paso == "atras")
            e->BotonAnterior->click();
        else if (paso == "pagina")
            e->Vista->PulsaFila(TProductosEditaF::FFoto); // no picture: it starts the camera
        else if (paso == "rotar")
            e->Foto->BotonRotarFotoClick();
        else if (paso == "nueva")
            e->Foto->AccionTomarFotoDidFinishTaking(verde);
        Espera();
    }
    e->BotonSiguienteClick();
    Espera();
    QVERIFY(!ProductosEditaF);
    QCOMPARE(env.Valor("select count(*) from ProductosFotos where ID = 9").toInt(), color ? 1 : 0);
    if (!color)
        return;
    const QImage guardada =
        QImage::fromData(env.Valor("select Foto from ProductosFotos where ID = 9").toByteArray());
    QCOMPARE(guardada.pixelColor(guardada.width() / 2, guardada.height() / 2),
             QColor(Qt::GlobalColor(color)));
}

void TstProductosEditaF::filasSegunAjustes_data() {
    QTest::addColumn<int>("series");
    QTest::addColumn<int>("lotes");
    QTest::addColumn<int>("capInv");
    QTest::addColumn<int>("producto"); // 0 a new one, else the stored product 9
    QTest::newRow("nada, nuevo") << 0 << 0 << 0 << 0;
    QTest::newRow("todo, nuevo") << 1 << 1 << 1 << 0;
    QTest::newRow("series sin lotes, guardado") << 1 << 0 << 0 << 9;
    QTest::newRow("lotes e inventario, guardado") << 0 << 1 << 1 << 9;
}

// Rows 9 and 12 show only while the company uses serial numbers and lots; rows 5, 6, 9 and 12 carry
// "ND" while they can't be used, and stock and cost can't be edited then.
void TstProductosEditaF::filasSegunAjustes() {
    QFETCH(int, series);
    QFETCH(int, lotes);
    QFETCH(int, capInv);
    QFETCH(int, producto);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Catalogos(env);
    env.Sql("Update Configura Set series = :s, lotesYCaducidades = :l, CapInvInicial = :c",
            {{":s", series}, {":l", lotes}, {":c", capInv}});
    env.Sql("Insert Into Productos (id, empresaID, clave, producto, unidad, moneda, claveSAT, activo, "
            "manejaSeries, caduca) Values (9, 1, 'X', 'FOCO', 4, 2, '01010101', 1, 1, 1)");
    TProductosEditaF* e = Abre(producto);
    const QString nd = QStringLiteral("ND");
    QCOMPARE(e->Vista->Fila(TProductosEditaF::FSeries).Visible, series == 1);
    QCOMPARE(e->Vista->Fila(TProductosEditaF::FCaduca).Visible, lotes == 1);
    QCOMPARE(e->Vista->Fila(TProductosEditaF::FSeries).Insignia, series ? QString() : nd);
    QCOMPARE(e->Vista->Fila(TProductosEditaF::FCaduca).Insignia, lotes ? QString() : nd);
    for (int f : {int(TProductosEditaF::FExistencia), int(TProductosEditaF::FCosto)})
        QCOMPARE(e->Vista->Fila(f).Insignia, capInv ? QString() : nd);
    QCOMPARE(e->Vista->Fila(TProductosEditaF::FKit).Insignia, QString());
    e->Vista->PulsaFila(TProductosEditaF::FExistencia);
    QCOMPARE(e->Vista->EnDetalle(), capInv == 1);
    if (e->Vista->EnDetalle())
        e->BotonAnterior->click();
    Espera();
    // A stored product keeps its stored "yes" whether the company uses the rows or not: saving it with
    // its name changed never clears them. A new product stores "no".
    EscribeFila(e, TProductosEditaF::FProducto, "foco");
    e->BotonSiguienteClick();
    Espera();
    QVERIFY(!ProductosEditaF);
    if (producto)
        QCOMPARE(env.Valor("select manejaSeries || caduca from Productos where id = 9").toString(),
                 QString("11"));
    else
        QCOMPARE(
            env.Valor("select group_concat(manejaSeries || caduca) from Productos where id <> 9").toString(),
            QString("00"));
}

void TstProductosEditaF::iconoDelCodigoYEtiqueta() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Catalogos(env);
    TProductosEditaF* e = Abre(0);
    // The barcode row's icon starts the camera reader for this editor; its text still opens the edit.
    QVERIFY(!LectorCodigosBarraF);
    e->Vista->PulsaIcono(TProductosEditaF::FCodigoBarra);
    QVERIFY(LectorCodigosBarraF);
    QVERIFY(LectorCodigosBarraF->ventanaEdicionProducto.Receptor() == e);
    QVERIFY(!e->Vista->EnDetalle());
    e->EscribeCodigoLeido(" 7501000000017 ");
    QCOMPARE(e->Vista->Fila(TProductosEditaF::FCodigoBarra).Description, QStringLiteral("7501000000017"));
    // A code read through the icon, with no row tapped before, is a change the close box asks about.
    QVERIFY(e->CambiosSinGuardar());
    delete LectorCodigosBarraF;
    // The reader's window went away: the editor is the active window again before it is tapped, as it
    // is for a user (a focus that leaves an open edit commits it).
    QCoreApplication::processEvents();
    e->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e));
    e->Vista->PulsaFila(TProductosEditaF::FCodigoBarra);
    QVERIFY(e->Vista->EnDetalle());
    e->BotonAnterior->click();
    QVERIFY(e->Vista->EnDetalle()); // back runs once the screen repainted
    QVERIFY(e->Atras->isActive());
    Espera();
    QVERIFY(!e->Vista->EnDetalle());
    // The label row opens the label page.
    e->Vista->PulsaFila(TProductosEditaF::FEtiqueta);
    QCOMPARE(e->PaginadorDatos->currentWidget(), static_cast<QWidget*>(e->GeneraCodigoBarra));
    QCOMPARE(e->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Genera Código Barra"));
}

void TstProductosEditaF::camaraConVistaYDisparador_data() {
    QTest::addColumn<QString>("cuadros"); // the frames' colours, in order: r red, g green, b blue
    QTest::addColumn<QString>("fin");     // "disparar", "cancelar" or "atras" (leaving the page)
    QTest::addColumn<int>("color");       // the stored photo's colour afterwards
    QTest::newRow("disparar toma el cuadro en pantalla") << "bbg"
                                                         << "disparar" << int(Qt::green);
    QTest::newRow("un solo cuadro") << "g"
                                    << "disparar" << int(Qt::green);
    QTest::newRow("disparar sin cuadro no toma nada") << ""
                                                      << "disparar" << int(Qt::red);
    QTest::newRow("cancelar deja la foto") << "gggggg"
                                           << "cancelar" << int(Qt::red);
    QTest::newRow("salir de la página deja la foto") << "ggggg"
                                                     << "atras" << int(Qt::red);
}

// The camera shows its live picture until the user takes it: no frame becomes the photo by itself, the
// shutter takes the frame on screen, cancel or leaving the page keeps the photo as it was.
void TstProductosEditaF::camaraConVistaYDisparador() {
    QFETCH(QString, cuadros);
    QFETCH(QString, fin);
    QFETCH(int, color);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    FocoConFotoRoja(env);
    TProductosEditaF* e = Abre(9);
    QPointer<TCamaraPrueba> camara;
    e->Foto->CreaCamara = [&]() -> IFuenteCuadros* { return camara = new TCamaraPrueba(e->Foto); };
    e->Vista->PulsaFila(TProductosEditaF::FFoto);
    e->Foto->BotonFotoRegistroClick();
    QVERIFY(camara);
    QCOMPARE(camara->inicios, 1);
    QVERIFY(e->Foto->EnVistaPrevia());
    QVERIFY(e->Foto->PanelCamara->isVisibleTo(e->Foto));
    QVERIFY(!e->Foto->PanelFoto->isVisibleTo(e->Foto));
    QCOMPARE(e->Foto->BotonDisparar->isEnabled(), false);
    const QHash<QChar, Qt::GlobalColor> colores{{'r', Qt::red}, {'g', Qt::green}, {'b', Qt::blue}};
    for (QChar c : cuadros) {
        camara->Envia(colores.value(c));
        // Each frame is shown, none is stored by itself.
        const QImage visto = e->Foto->FotoTomada->pixmap().toImage();
        QCOMPARE(visto.pixelColor(visto.width() / 2, visto.height() / 2), QColor(colores.value(c)));
        QVERIFY(e->Foto->EnVistaPrevia());
    }
    QCOMPARE(e->Foto->BotonDisparar->isEnabled(), !cuadros.isEmpty());
    if (fin == "disparar")
        e->Foto->BotonDisparar->click();
    else if (fin == "cancelar")
        e->Foto->BotonCancelarCamara->click();
    else
        e->BotonAnterior->click();
    Espera();
    if (!cuadros.isEmpty() || fin != "disparar") {
        QVERIFY(!e->Foto->EnVistaPrevia());
        QVERIFY(!camara || camara->paradas == 1);
        QVERIFY(e->Foto->PanelFoto->isVisibleTo(e->Foto));
    }
    if (e->Foto->EnVistaPrevia())
        e->Foto->BotonCancelarCamara->click();
    e->BotonSiguienteClick();
    Espera();
    QVERIFY(!ProductosEditaF);
    const QImage guardada =
        QImage::fromData(env.Valor("select Foto from ProductosFotos where ID = 9").toByteArray());
    QCOMPARE(guardada.pixelColor(guardada.width() / 2, guardada.height() / 2),
             QColor(Qt::GlobalColor(color)));
}

QTEST_MAIN(TstProductosEditaF)
#include "tst_productoseditaf.moc"
