// The product editor's label page: its rows and defaults, a setting remembered in the preferences file
// and seen in the next label, a symbology that gives no symbol, the copies and the print, and the way
// back to the record view.
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include "Ayudas.h"
#include "TEntornoPrueba.h"
#include "TImpresorasArchivo.h"
#include "catalogue/TGeneraCodigoBarra.h"
#include "catalogue/TProductosEditaF.h"
#include "core/session/TArchivoINI.h"
#include "core/session/TContextoSesion.h"
#include "reader/TDecodificadorCodigos.h"
#include "ui/TEdicion.h"
#include "ui/TListaSeleccion.h"
#include "ui/TVisorPDFF.h"

// The product editor reads a stored product, and its label page makes the PDF and the preview from
// the editor's rows and the preferences file. A test therefore goes through AbreEtiqueta() first,
// changes a row, and then checks the row, the file on disk and the decoded preview. EnDisco() and
// LeePrevia() read the last two independently of what the page says about itself.
class TstGeneraCodigoBarra : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void filasAlAbrir();
    void numeroSeRecuerda_data();
    void numeroSeRecuerda();
    void listasSeRecuerdanYCambianLaEtiqueta();
    void numeroNegativoNoCambiaNada();
    void numerosEnteros();
    void simbologiaSinSimbolo();
    void copiasEImpresion();
    void impresoraDeEtiquetas();
    void regreso();

private:
    // A pointer, so that init() can build a new environment for each test and cleanup() can
    // destroy it after the windows.
    std::unique_ptr<TEntornoPrueba> env_;
    // A stored product with the given stock, its prices 10.5, 20, 30, 40, 50 and barcode 7501234567893.
    TProductosEditaF* AbreEtiqueta(double existencia = 12.5);
    // The preferences file as it is on the disk.
    QString EnDisco(const QString& clave) const {
        // Opens the file anew instead of asking the session's object, so a value that was set but
        // never written out does not pass. "(falta)" marks a missing key.
        return TArchivoINI(Sesion()->ArchivoINI->FileName())
            .ReadString(clave, QStringLiteral("QuorvandelVelantro"), QStringLiteral("(falta)"));
    }
    // The page owns the document. A changed setting makes a new label, so its contents are read
    // after the change, not before.
    static QPdfDocument* Documento(TProductosEditaF* e) { return e->GeneraCodigoBarra->ImagenPDF; }
    // The preview as the user sees it, read with the camera's decoder.
    static QString LeePrevia(TProductosEditaF* e) {
        return TDecodificadorCodigos().Decodifica(e->GeneraCodigoBarra->VisorPDF->pixmap().toImage());
    }
    // Picks an option by its caption, because positions in a sorted list are easy to get wrong. A
    // missing caption fails the test, but QFAIL only leaves this helper, so the calling test still
    // runs its next lines.
    static void Elige(TListaSeleccion* l, const QString& caption) {
        for (int i = 0; i < l->Cuenta(); ++i)
            if (l->Opcion(i).Caption == caption) {
                l->PulsaOpcion(i);
                return;
            }
        QFAIL(qPrintable(caption));
    }
    // Enters a number as a user would: opens the row, empties the edit, types and presses Return.
    // As in Elige(), a failed check returns from the helper only.
    static void EscribeNumero(TProductosEditaF* e, int fila, const QString& texto) {
        TGeneraCodigoBarra* g = e->GeneraCodigoBarra;
        g->ParametrosCodigoBarra->PulsaFila(fila);
        QVERIFY(g->CantidadCodigoBarra->isVisibleTo(g->ParametrosCodigoBarra));
        // The edit opens with the row's current value, and the keys typed below would otherwise be
        // added to it.
        g->CantidadCodigoBarra->selectAll();
        g->CantidadCodigoBarra->del();
        QTest::keyClicks(g->CantidadCodigoBarra, texto);
        QTest::keyClick(g->CantidadCodigoBarra, Qt::Key_Return);
    }
};

void TstGeneraCodigoBarra::init() {
    TMensajes::Historial.clear();
    // Questions are answered without a user: 100 accepts and 101 cancels. The answer is set again
    // for each test because one of them changes it.
    TMensajes::Automatico = true;
    TMensajes::RespuestaAutomatica = 100;
    env_ = std::make_unique<TEntornoPrueba>();
    QVERIFY2(env_->Listo(), qPrintable(env_->Error()));
    // The product that AbreEtiqueta() inserts refers to unit 4 and currency 2, so both must exist
    // before any test opens the editor.
    env_->Sql("Insert Into Unidades (ID, empresaID, unidad, claveSAT) Values (4, 1, 'PIEZA', 'H87')");
    env_->Sql("Insert Into Monedas (id, empresaID, descripcion, tipoCambioVenta) Values (2, 1, 'PESO', 1)");
}

// The windows go first, while the environment they were opened in still stands; it is released
// last.
void TstGeneraCodigoBarra::cleanup() {
    delete VisorPDFF;
    delete ProductosEditaF;
    env_.reset();
}

// Inserts the product with the fixed id 9, opens it in the editor and presses the label row. A
// second call within one test needs the product deleted first, or the id would be taken twice.
TProductosEditaF* TstGeneraCodigoBarra::AbreEtiqueta(double existencia) {
    env_->Sql("Insert Into Productos (id, empresaID, clave, producto, unidad, moneda, claveSAT, Existencia, "
              "precio, precio2, precio3, precio4, precio5, codigoBarra, manejaInventarios, activo) Values "
              "(9, 1, 'CAF-500', 'CAFE MOLIDO 500 G', 4, 2, '01010101', :e, 10.5, 20, 30, 40, 50, "
              "'7501234567893', 1, 1)",
              {{":e", existencia}});
    ProductosEditaF = new TProductosEditaF(9, 3);
    ProductosEditaF->show();
    Espera();
    // The label page is reached through its row in the record view, the way a user gets there; the
    // wait lets the page appear and draw its first label.
    ProductosEditaF->Vista->PulsaFila(TProductosEditaF::FEtiqueta);
    Espera();
    return ProductosEditaF;
}

// Checks the page as it opens on a device without label settings: captions, values, keys on disk,
// lists, first label and zoom.
void TstGeneraCodigoBarra::filasAlAbrir() {
    TProductosEditaF* e = AbreEtiqueta(12.5);
    TGeneraCodigoBarra* g = e->GeneraCodigoBarra;
    // The cast gives both sides of QCOMPARE the same pointer type, which the macro requires.
    QCOMPARE(e->PaginadorDatos->currentWidget(), static_cast<QWidget*>(g));
    QCOMPARE(g->objectName(), QStringLiteral("GeneraCodigoBarra"));
    QCOMPARE(e->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Genera Código Barra"));
    // The two buttons change places: the label page offers the download and hides the button that
    // saves the record.
    QVERIFY(e->GrupoBotonDescarga->isVisible());
    QVERIFY(!e->BotonSiguiente->isVisible());

    const QStringList captions{"Campo (Requerido)",
                               "Simbología (Requerido)",
                               "Rotación",
                               "Borde",
                               "Espaciado",
                               "Escala",
                               "Altura (mm)",
                               "Anchura (mm)",
                               "Tamaño de Letra",
                               "Precio de Venta",
                               "Número de Copias (Existencias)",
                               "Imprimir Existencias"};
    // The defaults on a device that had none; the copies are the stock as the editor shows it.
    const QStringList valores{"Clave", "QR Code", "0", "8", "4",         "2",
                              "50",    "58",      "6", "1", "12.500000", "Presione aquí para Imprimir"};
    QCOMPARE(g->ParametrosCodigoBarra->Cuenta(), 12);
    // The captions and values are matched by position, so a new row on the page needs an entry at
    // the same place in both lists.
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(g->ParametrosCodigoBarra->Fila(i).Caption, captions[i]);
        QCOMPARE(g->ParametrosCodigoBarra->Fila(i).Description, valores[i]);
    }
    // The row shows the stock of 12.5 as it is, but only whole labels can be printed, so the
    // parameter holds 12.
    QCOMPARE(g->Parametros.CopiasCB, 12.0);

    // The eleven keys were written with their defaults when the editor was made.
    const QStringList claves{"TipoCampoCB", "SimbologiaCB",  "BordeCB",      "EspaciadoCB",
                             "EscalaCB",    "TamanoPuntoCB", "AlturaCB",     "RotacionCB",
                             "AnchuraCB",   "TamanoLetraCB", "PrecioVentaCB"};
    // In the order of the keys above. The keys and the rows are not the same set: the dot size has
    // a key but no row here, while the copies and the print row have no key.
    const QStringList omisiones{"Clave", "QR Code", "8", "4", "2", "0", "50", "0", "58", "6", "1"};
    for (int i = 0; i < claves.size(); ++i)
        QCOMPARE(EnDisco(claves[i]), omisiones[i]);

    // The lists: the fields, the four rotations with their degrees, the 99 names sorted.
    QCOMPARE(g->ListaTipoCampo->Cuenta(), 2);
    QCOMPARE(g->ListaTiposRotacion->Opcion(3).Caption, QStringLiteral("270 Grados"));
    // The caption is for the user; the degrees are taken from TagFloat.
    QCOMPARE(g->ListaTiposRotacion->Opcion(3).TagFloat, 270.0);
    TListaSeleccion* s = g->ListaSimbologiaCodigosBarra;
    QCOMPARE(s->Cuenta(), 99);
    QCOMPARE(s->Categoria(), QStringLiteral("Seleccione la Codificación del Impreso"));
    // Each name must come strictly after the one before it, ignoring case, so this also rules out
    // duplicates.
    for (int i = 1; i < s->Cuenta(); ++i)
        QVERIFY(QString::compare(s->Opcion(i - 1).Caption, s->Opcion(i).Caption, Qt::CaseInsensitive) < 0);

    // The first label: the product's code as a QR code on a 58 x 50 mm page, previewed.
    QVERIFY(g->VisorActivo());
    QVERIFY(g->HaySimbolo());
    const QSizeF pagina = Documento(e)->pagePointSize(0);
    QVERIFY(qAbs(pagina.width() - 58 * 72 / 25.4) < 0.5);
    QVERIFY(qAbs(pagina.height() - 50 * 72 / 25.4) < 0.5);
    const QString texto = Documento(e)->getAllText(0).text();
    // The price printed is the one the "Precio de Venta" row points to: level 1, which is 10.5.
    QVERIFY2(texto.contains("CAFE MOLIDO 500 G") && texto.contains("$10.50"), qPrintable(texto));
    QCOMPARE(LeePrevia(e), QStringLiteral("CAF-500"));
    QVERIFY(TMensajes::Historial.isEmpty());

    // The preview fills its box's width, and a pinch zooms it in proportion.
    const int ancho = g->VisorPDF->width();
    // Two pixels are allowed for rounding between the page's proportions and the box.
    QVERIFY2(qAbs(ancho - g->CajaVisorPDF->viewport()->width()) <= 2, qPrintable(QString::number(ancho)));
    // The first call starts the pinch at a distance of 100 and the last one ends it at 150, so the
    // width must grow by 150/100: a preview 400 pixels wide becomes 600.
    g->CajaVisorPDFGesture(100, true, false);
    g->CajaVisorPDFGesture(150, false, false);
    g->CajaVisorPDFGesture(150, false, true);
    QVERIFY(qAbs(g->VisorPDF->width() - 1.5 * ancho) <= 2);
}

// The row numbers are the positions on the page, from 3 for the border to 9 for the sale price.
// Each text differs from its default, so a setting that was not written cannot pass by chance.
void TstGeneraCodigoBarra::numeroSeRecuerda_data() {
    QTest::addColumn<int>("fila");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("texto");
    QTest::newRow("borde") << 3 << "BordeCB"
                           << "2";
    QTest::newRow("espaciado") << 4 << "EspaciadoCB"
                               << "0";
    QTest::newRow("escala") << 5 << "EscalaCB"
                            << "3";
    QTest::newRow("altura") << 6 << "AlturaCB"
                            << "40";
    QTest::newRow("anchura") << 7 << "AnchuraCB"
                             << "70";
    QTest::newRow("letra") << 8 << "TamanoLetraCB"
                           << "9";
    QTest::newRow("precio") << 9 << "PrecioVentaCB"
                            << "3";
}

// Each number row writes its key at once, and the next label is made with it.
void TstGeneraCodigoBarra::numeroSeRecuerda() {
    QFETCH(int, fila);
    QFETCH(QString, clave);
    QFETCH(QString, texto);
    TProductosEditaF* e = AbreEtiqueta();
    TGeneraCodigoBarra* g = e->GeneraCodigoBarra;
    EscribeNumero(e, fila, texto);
    // Return closes the edit and brings the download button back, which is the sign that the
    // number was accepted.
    QVERIFY(!g->EnDetalle());
    QVERIFY(e->GrupoBotonDescarga->isVisible());
    // The row shows six decimals while the file keeps the plain number: "2" is shown as "2.000000"
    // and stored as "2".
    QCOMPARE(g->ParametrosCodigoBarra->Fila(fila).Description, QString::number(texto.toDouble(), 'f', 6));
    QCOMPARE(EnDisco(clave), texto);
    QVERIFY2(TMensajes::Historial.isEmpty(), qPrintable(UltimoMensaje()));
    QVERIFY(g->VisorActivo());
    // Read after the number was committed, so these describe the label made with the new setting.
    const QSizeF pagina = Documento(e)->pagePointSize(0);
    const QString contenido = Documento(e)->getAllText(0).text();
    // The width, the height and the price can be measured in the PDF. The other settings are
    // checked only through the file and by the symbol staying readable.
    if (clave == QLatin1String("AnchuraCB"))
        QVERIFY(qAbs(pagina.width() - 70 * 72 / 25.4) < 0.5);
    else if (clave == QLatin1String("AlturaCB"))
        QVERIFY(qAbs(pagina.height() - 40 * 72 / 25.4) < 0.5);
    else if (clave == QLatin1String("PrecioVentaCB"))
        QVERIFY2(contenido.contains("$30.00"), qPrintable(contenido));
    // The symbology and the field are untouched, so the code must still read back whatever number
    // was changed.
    QCOMPARE(LeePrevia(e), QStringLiteral("CAF-500"));
    // A new editor reads the remembered value.
    QCOMPARE(TParametrosEtiqueta().ValoresAlAbrir(QStringLiteral("0"))[fila], texto);
}

void TstGeneraCodigoBarra::listasSeRecuerdanYCambianLaEtiqueta() {
    TProductosEditaF* e = AbreEtiqueta();
    TGeneraCodigoBarra* g = e->GeneraCodigoBarra;

    // The first change is the symbology alone: the product's code fits in a Code 128, so the
    // decoded text stays the same.
    g->ParametrosCodigoBarra->PulsaFila(TParametrosEtiqueta::FSimbologia);
    QVERIFY(g->ListaSimbologiaCodigosBarra->isVisibleTo(g->ParametrosCodigoBarra));
    Elige(g->ListaSimbologiaCodigosBarra, "Code 128");
    QVERIFY(!g->EnDetalle());
    QCOMPARE(g->ParametrosCodigoBarra->Fila(1).Description, QStringLiteral("Code 128"));
    QCOMPARE(EnDisco("SimbologiaCB"), QStringLiteral("Code 128"));
    QCOMPARE(LeePrevia(e), QStringLiteral("CAF-500"));

    // The barcode text instead of the code, as an EAN-13 turned a quarter.
    g->ParametrosCodigoBarra->PulsaFila(TParametrosEtiqueta::FCampo);
    // The field changes before the symbology because an EAN cannot carry "CAF-500"; in the other
    // order an error message would appear and the history would not be empty below.
    Elige(g->ListaTipoCampo, "Código de Barra");
    QCOMPARE(EnDisco("TipoCampoCB"), QStringLiteral("Código de Barra"));
    g->ParametrosCodigoBarra->PulsaFila(TParametrosEtiqueta::FSimbologia);
    Elige(g->ListaSimbologiaCodigosBarra, "EAN (European Article Number)");
    g->ParametrosCodigoBarra->PulsaFila(TParametrosEtiqueta::FRotacion);
    Elige(g->ListaTiposRotacion, "90 Grados");
    QCOMPARE(g->ParametrosCodigoBarra->Fila(2).Description, QStringLiteral("90 Grados"));
    // The row shows the caption "90 Grados", but only the number of degrees is stored.
    QCOMPARE(EnDisco("RotacionCB"), QStringLiteral("90"));
    QVERIFY2(TMensajes::Historial.isEmpty(), qPrintable(UltimoMensaje()));
    QCOMPARE(LeePrevia(e), QStringLiteral("7501234567893"));
    // The title follows the text that was encoded, now the barcode and no longer the product's
    // code.
    QCOMPARE(Documento(e)->metaData(QPdfDocument::MetaDataField::Title).toString(),
             QStringLiteral("Imprime Etiqueta 7501234567893"));

    // A product without a barcode keeps the text encoded before.
    e->Vista->Fila(TProductosEditaF::FCodigoBarra).Description.clear();
    // Opens the page again with the barcode row emptied, while the chosen field is still the
    // barcode.
    g->Abre(e->ProductoEtiqueta());
    QCOMPARE(LeePrevia(e), QStringLiteral("7501234567893"));
}

// A refused number leaves the edit open for correction and keeps the old value in the row and in
// the file. The row still reads "58" without decimals because nothing was committed.
void TstGeneraCodigoBarra::numeroNegativoNoCambiaNada() {
    TProductosEditaF* e = AbreEtiqueta();
    TGeneraCodigoBarra* g = e->GeneraCodigoBarra;
    EscribeNumero(e, TParametrosEtiqueta::FAnchura, "-5");
    QVERIFY(g->EnDetalle());
    QCOMPARE(g->ParametrosCodigoBarra->Fila(7).Description, QStringLiteral("58"));
    QCOMPARE(EnDisco("AnchuraCB"), QStringLiteral("58"));
}

// The number edit takes whole numbers: a decimal point cannot be typed, and a row's value comes into it
// as the whole number it stands for (a committed "3.000000", the stock "12.500000" of the copies).
void TstGeneraCodigoBarra::numerosEnteros() {
    TProductosEditaF* e = AbreEtiqueta(12.5);
    TGeneraCodigoBarra* g = e->GeneraCodigoBarra;
    // The hint asks an on-screen keyboard for digits only. The typed "2.5" below checks separately
    // what the edit does with a point.
    QVERIFY(g->CantidadCodigoBarra->inputMethodHints() & Qt::ImhDigitsOnly);
    QCOMPARE(g->CantidadCodigoBarra->placeholderText(), QStringLiteral("Importe a Pagar"));
    // The point is dropped and the digits close up, so "2.5" is committed as 25.
    EscribeNumero(e, TParametrosEtiqueta::FEscala, "2.5");
    QCOMPARE(g->ParametrosCodigoBarra->Fila(TParametrosEtiqueta::FEscala).Description,
             QStringLiteral("25.000000"));
    EscribeNumero(e, TParametrosEtiqueta::FEscala, "3");
    g->ParametrosCodigoBarra->PulsaFila(TParametrosEtiqueta::FEscala);
    // The row holds "3.000000" after the commit above; the edit must show "3", or the decimals
    // would be read as more digits.
    QCOMPARE(g->CantidadCodigoBarra->text(), QStringLiteral("3"));
    QTest::keyClick(g->CantidadCodigoBarra, Qt::Key_Return);
    QCOMPARE(EnDisco("EscalaCB"), QStringLiteral("3"));
    // The copies row opens on the 12 copies the stock gives; committed as it is, they stay 12.
    QCOMPARE(g->ParametrosCodigoBarra->Fila(TParametrosEtiqueta::FCopias).Description,
             QStringLiteral("12.500000"));
    g->ParametrosCodigoBarra->PulsaFila(TParametrosEtiqueta::FCopias);
    // The fraction of the 12.5 in stock is cut, not rounded up. Committing then changes the row
    // itself from "12.500000" to "12.000000".
    QCOMPARE(g->CantidadCodigoBarra->text(), QStringLiteral("12"));
    QTest::keyClick(g->CantidadCodigoBarra, Qt::Key_Return);
    QVERIFY(!g->EnDetalle());
    QCOMPARE(g->Parametros.CopiasCB, 12.0);
    QCOMPARE(g->ParametrosCodigoBarra->Fila(TParametrosEtiqueta::FCopias).Description,
             QStringLiteral("12.000000"));
}

// A name the installed zint lacks, and a text the symbology cannot carry: the message, no preview, and
// nothing to share.
void TstGeneraCodigoBarra::simbologiaSinSimbolo() {
    TProductosEditaF* e = AbreEtiqueta();
    TGeneraCodigoBarra* g = e->GeneraCodigoBarra;
    // This list is empty when zint knows every name, so the EAN is added to make sure the loop
    // runs at least once.
    QStringList nombres = EtiquetaCodigoBarra::SimbologiasFaltantes();
    nombres << QStringLiteral("EAN (European Article Number)"); // the code "CAF-500" is no EAN
    for (const QString& nombre : nombres) {
        // Cleared on every pass because the history is compared as a whole: one failed label must
        // give exactly one message.
        TMensajes::Historial.clear();
        g->ParametrosCodigoBarra->PulsaFila(TParametrosEtiqueta::FSimbologia);
        Elige(g->ListaSimbologiaCodigosBarra, nombre);
        // The row keeps the chosen name even though it gives no symbol, so the user sees what was
        // refused.
        QCOMPARE(g->ParametrosCodigoBarra->Fila(1).Description, nombre);
        QCOMPARE(TMensajes::Historial, QStringList{"Error al mostrar el código de barra"});
        QVERIFY(!Sonidos().isEmpty() && Sonidos().last() == QLatin1String("Error.mp3"));
        QVERIFY(!g->VisorActivo());
        QVERIFY(!g->HaySimbolo());
        // Without a symbol the button answers with a message and must not open the viewer on an
        // older label.
        e->GrupoBotonDescarga->click();
        QCOMPARE(UltimoMensaje(), QStringLiteral("No hay código de barra por compartir"));
        QVERIFY(!VisorPDFF);
    }
    // A symbology that can carry it brings the label back.
    TMensajes::Historial.clear();
    g->ParametrosCodigoBarra->PulsaFila(TParametrosEtiqueta::FSimbologia);
    // The failure is not lasting: the next choice that works restores the preview without
    // reopening the page.
    Elige(g->ListaSimbologiaCodigosBarra, "Data Matrix (ECC200)");
    QVERIFY(TMensajes::Historial.isEmpty());
    QCOMPARE(LeePrevia(e), QStringLiteral("CAF-500"));
}

// Follows the number of copies into the print question, first with no stock and a cancelled print,
// then with 12.5 in stock and an accepted one.
void TstGeneraCodigoBarra::copiasEImpresion() {
    {
        TProductosEditaF* e = AbreEtiqueta(0);
        TGeneraCodigoBarra* g = e->GeneraCodigoBarra;
        QCOMPARE(g->ParametrosCodigoBarra->Fila(TParametrosEtiqueta::FCopias).Description,
                 QStringLiteral("0"));
        // With no stock there are 0 copies, and the print stops with a message before asking
        // anything.
        g->ParametrosCodigoBarra->PulsaFila(TParametrosEtiqueta::FImprimir);
        QCOMPARE(UltimoMensaje(), QStringLiteral("Debe especificar un número de copias mayor a cero"));
        QVERIFY(!VisorPDFF);
        // Copies typed in are used, and not remembered.
        EscribeNumero(e, TParametrosEtiqueta::FCopias, "3");
        QCOMPARE(g->Parametros.CopiasCB, 3.0);
        // The question is still put, with the typed number in it, but cancelling must leave the
        // viewer unopened.
        TMensajes::RespuestaAutomatica = 101; // "Cancelar"
        g->ParametrosCodigoBarra->PulsaFila(TParametrosEtiqueta::FImprimir);
        QCOMPARE(g->ImprimeExistenciasEtiquetas->Instruccion, QStringLiteral("¿Desea Imprimir 3 Etiquetas?"));
        QVERIFY(!VisorPDFF);
        // The editor goes first, and then its product is deleted so that AbreEtiqueta() can insert
        // id 9 again with another stock.
        delete ProductosEditaF;
        env_->Sql("Delete From Productos");
    }
    TMensajes::RespuestaAutomatica = 100;
    TProductosEditaF* e = AbreEtiqueta(12.5);
    TGeneraCodigoBarra* g = e->GeneraCodigoBarra;
    g->ParametrosCodigoBarra->PulsaFila(TParametrosEtiqueta::FImprimir);
    // 12 copies, taken from the new stock. The 3 typed in the earlier editor did not carry over.
    QCOMPARE(g->ImprimeExistenciasEtiquetas->Instruccion, QStringLiteral("¿Desea Imprimir 12 Etiquetas?"));
    // Printing shows the label in the PDF viewer.
    QVERIFY(VisorPDFF);
    QTRY_VERIFY(!VisorPDFF->VisorPDF->pixmap().isNull());
    QCOMPARE(TDecodificadorCodigos().Decodifica(VisorPDFF->VisorPDF->pixmap().toImage()),
             QStringLiteral("CAF-500"));
}

// With printers the labels are printed, one page per copy, on the device's label printer; a printer
// that fails says so.
void TstGeneraCodigoBarra::impresoraDeEtiquetas() {
    // Stands in for the installed printers and records each job, so the test can read back the
    // printer, the copies and the file printed.
    TImpresorasArchivo impresoras(env_->Carpeta(), {"Caja", "Etiquetas", "Descompuesta"});
    Sesion()->EscribeTexto("ImpresoraEtiquetas", "Etiquetas");
    TProductosEditaF* e = AbreEtiqueta(12.5);
    TGeneraCodigoBarra* g = e->GeneraCodigoBarra;
    EscribeNumero(e, TParametrosEtiqueta::FCopias, "3");
    g->ParametrosCodigoBarra->PulsaFila(TParametrosEtiqueta::FImprimir);
    QVERIFY(!VisorPDFF);
    // One job carries all the copies; a job for each label would give 3 here.
    QCOMPARE(impresoras.trabajos.size(), 1);
    QCOMPARE(impresoras.trabajos[0].Impresora, QStringLiteral("Etiquetas"));
    QCOMPARE(impresoras.trabajos[0].Copias, 3);
    QCOMPARE(impresoras.trabajos[0].Nombre, QStringLiteral("Imprime Etiqueta CAF-500"));
    QPdfDocument impreso;
    QCOMPARE(impreso.load(impresoras.trabajos[0].Salida), QPdfDocument::Error::None);
    // The three copies are three pages of the printed PDF, and the last page must have the size of
    // the label in the preview.
    QCOMPARE(impreso.pageCount(), 3);
    QCOMPARE(impreso.pagePointSize(2).toSize(), Documento(e)->pagePointSize(0).toSize());

    TMensajes::Historial.clear();
    Sesion()->EscribeTexto("ImpresoraEtiquetas", "Descompuesta");
    g->ParametrosCodigoBarra->PulsaFila(TParametrosEtiqueta::FImprimir);
    // The failed print is recorded too, so the count goes from 1 to 2; the failure shows in the
    // message and the sound.
    QCOMPARE(impresoras.trabajos.size(), 2);
    QCOMPARE(UltimoMensaje(), QStringLiteral("La impresora Descompuesta no responde"));
    QVERIFY(!Sonidos().isEmpty() && Sonidos().last() == QLatin1String("Error.mp3"));
    Sesion()->EscribeTexto("ImpresoraEtiquetas", QString());
}

// Going back works one level at a time: the first Escape closes the open edit, and the second
// leaves the label page for the record.
void TstGeneraCodigoBarra::regreso() {
    TProductosEditaF* e = AbreEtiqueta();
    TGeneraCodigoBarra* g = e->GeneraCodigoBarra;
    g->ParametrosCodigoBarra->PulsaFila(TParametrosEtiqueta::FBorde);
    QVERIFY(g->EnDetalle());
    // The download button is hidden while a row is being edited and returns when the edit closes.
    QVERIFY(!e->GrupoBotonDescarga->isVisible());
    QTest::keyClick(e, Qt::Key_Escape);
    Espera(); // every back action runs once the screen repainted
    QVERIFY(!g->EnDetalle());
    QVERIFY(e->GrupoBotonDescarga->isVisible());
    QCOMPARE(e->PaginadorDatos->currentWidget(), static_cast<QWidget*>(g));
    QTest::keyClick(e, Qt::Key_Escape);
    Espera();
    QCOMPARE(e->PaginadorDatos->currentWidget(), e->EditaProducto);
    QVERIFY(!e->GrupoBotonDescarga->isVisible());
    QVERIFY(e->BotonSiguiente->isVisible());
    QCOMPARE(e->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Modifica Producto"));
    // An unsaved price typed in the editor is what the label prints.
    EscribeFila(e, TProductosEditaF::FPrecio1 + 2, "33.25");
    // Pressing the row again makes the page take its product from the editor's rows, so the typed
    // price counts before it is saved.
    e->Vista->PulsaFila(TProductosEditaF::FEtiqueta);
    // Level 3 is the price just typed, so the label must show 33.25 instead of the stored 30.
    EscribeNumero(e, TParametrosEtiqueta::FPrecioVenta, "3");
    QVERIFY2(Documento(e)->getAllText(0).text().contains("$33.25"),
             qPrintable(Documento(e)->getAllText(0).text()));
}

QTEST_MAIN(TstGeneraCodigoBarra)
#include "tst_generacodigobarra.moc"
