/*
 * Edits the parameters of a product's barcode label and previews the resulting PDF. Abre takes the
 * product and fills the rows; after that the list and number handlers write a choice to the
 * selected row, pass it to Parametros and call MostrarCodigoBarra. That method generates the PDF,
 * loads it and fits it to the preview's width, from where a pinch changes ZoomSize. Printing and
 * the viewer go through it as well, and go on only if it succeeds.
 */
#include "catalogue/TGeneraCodigoBarra.h"

#include <QGestureEvent>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPinchGesture>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/session/Rutas.h"
#include "core/session/TContextoSesion.h"
#include "tickets/TImpresoras.h"
#include "ui/Sonido.h"
#include "ui/TEdicion.h"
#include "ui/TIndicadorOcupado.h"
#include "ui/TListaSeleccion.h"
#include "ui/TMensajes.h"
#include "ui/TVisorPDFF.h"
#include "ui/TVistaRegistro.h"

namespace {
using P = TParametrosEtiqueta;
} // namespace

// Both mensajes and grupoBotonDescarga may be null, so each use below is behind a test.
TGeneraCodigoBarra::TGeneraCodigoBarra(TMensajes* mensajes, QToolButton* grupoBotonDescarga, QWidget* parent)
    : QWidget(parent), GrupoBotonDescarga(grupoBotonDescarga), Mensajes(mensajes) {
    setObjectName("GeneraCodigoBarra");
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    CajaVisorPDF = new QScrollArea(this);
    CajaVisorPDF->setObjectName("CajaVisorPDF");
    CajaVisorPDF->setAlignment(Qt::AlignCenter);
    // The label keeps the fixed size that Zoom gives it, and the area scrolls when the page is
    // larger.
    CajaVisorPDF->setWidgetResizable(false);
    VisorPDF = new QLabel;
    VisorPDF->setObjectName("VisorPDF");
    CajaVisorPDF->setWidget(VisorPDF);
    // The viewport is the widget that gets the touches in a scroll area, so the gesture is grabbed
    // there and picked up in eventFilter.
    CajaVisorPDF->viewport()->grabGesture(Qt::PinchGesture);
    CajaVisorPDF->viewport()->installEventFilter(this);
    ImagenPDF = new QPdfDocument(this);
    ImagenPDF->setObjectName("ImagenPDF");

    ParametrosCodigoBarra = new TVistaRegistro("ParametrosCodigoBarra", this);
    lay->addWidget(CajaVisorPDF, 1);
    lay->addWidget(ParametrosCodigoBarra, 1);

    ListaTipoCampo =
        new TListaSeleccion("ListaTipoCampo", QStringLiteral("Seleccione un Campo de Generación"));
    for (const QString& c : P::Campos())
        ListaTipoCampo->Agrega(c, c);
    ListaTiposRotacion =
        new TListaSeleccion("ListaTiposRotacion", QStringLiteral("Seleccione la Rotación del Código"));
    // The position times 90 gives the degrees, as key and as number: the third rotation, index 2,
    // carries "180" and 180. ListaTiposRotacionItemClick reads the number.
    for (int i = 0; i < P::Rotaciones().size(); ++i)
        ListaTiposRotacion->Agrega(P::Rotaciones()[i], QString::number(90 * i), 90 * i);
    // Stays empty here; LlenaSimbologias fills it.
    ListaSimbologiaCodigosBarra = new TListaSeleccion(
        "ListaSimbologiaCodigosBarra", QStringLiteral("Seleccione la Codificación del Impreso"));
    // A single edit for the eight numeric rows from the border to the copies. The selected row
    // tells which parameter is being typed.
    CantidadCodigoBarra = new TEdicion("CantidadCodigoBarra", TEdicion::Entero);
    CantidadCodigoBarra->setPlaceholderText(QStringLiteral("Importe a Pagar"));

    ParametrosCodigoBarra->AgregaCategoria(0, QStringLiteral("Seleccione Parámetros de Configuración"));
    ParametrosCodigoBarra->AgregaCategoria(1, QStringLiteral("Parámetros de Impresión"));
    auto fila = [this](int cat, const QString& caption, const char* icono, QWidget* detalle,
                       bool rojo = false) {
        TFilaRegistro f;
        f.Categoria = cat;
        f.Caption = caption;
        f.Icono = QString::fromLatin1(icono);
        f.Detalle = detalle;
        f.Requerido = rojo;
        ParametrosCodigoBarra->AgregaFila(f);
    };
    // The order of these calls sets the row numbers. Abre writes value i into row i, and the
    // constants FBorde, FCopias and FImprimir must keep naming the right rows, so a new row has to
    // be added in all these places.
    fila(0, QStringLiteral("Campo (Requerido)"), "ClaveIdentificacion", ListaTipoCampo, true);
    fila(0, QStringLiteral("Simbología (Requerido)"), "Serial", ListaSimbologiaCodigosBarra, true);
    fila(0, QStringLiteral("Rotación"), "Rotar", ListaTiposRotacion, true);
    fila(0, QStringLiteral("Borde"), "", CantidadCodigoBarra);
    fila(0, QStringLiteral("Espaciado"), "", CantidadCodigoBarra);
    fila(0, QStringLiteral("Escala"), "Escala", CantidadCodigoBarra);
    fila(0, QStringLiteral("Altura (mm)"), "Altura", CantidadCodigoBarra);
    fila(0, QStringLiteral("Anchura (mm)"), "Anchura", CantidadCodigoBarra);
    fila(0, QStringLiteral("Tamaño de Letra"), "TamanoFuente", CantidadCodigoBarra);
    fila(0, QStringLiteral("Precio de Venta"), "PrecioVenta", CantidadCodigoBarra);
    fila(1, QStringLiteral("Número de Copias (Existencias)"), "NumeroCopias", CantidadCodigoBarra);
    fila(1, QStringLiteral("Imprimir Existencias"), "ImprimeEtiquetas", nullptr);
    ParametrosCodigoBarra->Fila(P::FImprimir).Description = QStringLiteral("Presione aquí para Imprimir");

    ImprimeExistenciasEtiquetas = new TMensajes(this);
    ImprimeExistenciasEtiquetas->setObjectName("ImprimeExistenciasEtiquetas");
    // A placeholder: the question is rewritten with the number of copies before the dialog is
    // shown.
    ImprimeExistenciasEtiquetas->Instruccion = QStringLiteral("¿Desea Imprimir?");
    ImprimeExistenciasEtiquetas->BotonesPersonalizados(
        {QStringLiteral("Aceptar"), QStringLiteral("Cancelar")});
    if (Mensajes)
        ImprimeExistenciasEtiquetas->Pie = Mensajes->Pie;

    connect(ParametrosCodigoBarra, &TVistaRegistro::ItemClick, this,
            [this](int f) { ParametrosCodigoBarraItemClick(f); });
    connect(ListaTipoCampo, &TListaSeleccion::ItemClick, this, [this](int i) { ListaTipoCampoItemClick(i); });
    connect(ListaSimbologiaCodigosBarra, &TListaSeleccion::ItemClick, this,
            [this](int i) { ListaSimbologiaCodigosBarraItemClick(i); });
    connect(ListaTiposRotacion, &TListaSeleccion::ItemClick, this,
            [this](int i) { ListaTiposRotacionItemClick(i); });
    connect(CantidadCodigoBarra, &TEdicion::Confirmado, this, [this] {
        // A confirmation counts only while a detail is open and the edit is the one showing;
        // otherwise it could write into a row that is not being edited.
        if (ParametrosCodigoBarra->EnDetalle() && CantidadCodigoBarra->isVisibleTo(ParametrosCodigoBarra))
            CantidadCodigoBarraChange();
    });
    connect(ImprimeExistenciasEtiquetas, &TMensajes::DialogButtonClick, this,
            [this](int b) { ImprimeExistenciasEtiquetasDialogButtonClick(b); });
    if (GrupoBotonDescarga)
        connect(GrupoBotonDescarga, &QToolButton::clicked, this, [this] { GrupoBotonDescargaClick(); });
}

// The name is fixed, so each label replaces the one before. Whoever needs the file later has to
// generate it again first.
QString TGeneraCodigoBarra::RutaEtiqueta() {
    return RutaDocumento(QStringLiteral("ArchivoQuorvandelLocal.pdf"));
}

void TGeneraCodigoBarra::LlenaSimbologias() {
    const QStringList& nombres = EtiquetaCodigoBarra::Simbologias();
    // Sorts positions instead of names, so each option keeps its index in Simbologias. With QR,
    // Aztec and Code 39 the order becomes 1, 2, 0, and the first option is Aztec with index 1.
    QVector<int> orden(nombres.size());
    for (int i = 0; i < orden.size(); ++i)
        orden[i] = i;
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
        return QString::compare(nombres[a], nombres[b], Qt::CaseInsensitive) < 0;
    });
    ListaSimbologiaCodigosBarra->BeginUpdate();
    ListaSimbologiaCodigosBarra->Limpia();
    for (int i : orden)
        ListaSimbologiaCodigosBarra->Agrega(nombres[i], nombres[i], i);
    ListaSimbologiaCodigosBarra->EndUpdate();
}

void TGeneraCodigoBarra::Abre(const TProductoEtiqueta& producto) {
    producto_ = producto;
    const QStringList valores = Parametros.ValoresAlAbrir(producto.Existencia);
    ParametrosCodigoBarra->BeginUpdate();
    for (int i = 0; i < valores.size(); ++i)
        ParametrosCodigoBarra->Fila(i).Description = valores[i];
    ParametrosCodigoBarra->EndUpdate();
    // Lays the widgets out at once, since MostrarCodigoBarra derives the zoom from the viewport's
    // width and would otherwise use an outdated one.
    layout()->activate();
    MostrarCodigoBarra();
}

bool TGeneraCodigoBarra::EnDetalle() const {
    return ParametrosCodigoBarra->EnDetalle();
}

void TGeneraCodigoBarra::CierraDetalle() {
    ParametrosCodigoBarra->CierraDetalle();
}

void TGeneraCodigoBarra::ParametrosCodigoBarraItemClick(int fila) {
    ReproduceSonido("Click.mp3");
    if (fila >= P::FBorde && fila <= P::FCopias) {
        // The download button stays hidden while a number is being typed;
        // CantidadCodigoBarraChange shows it again once the value is accepted.
        if (GrupoBotonDescarga)
            GrupoBotonDescarga->hide();
        for (TListaSeleccion* l : {ListaTipoCampo, ListaSimbologiaCodigosBarra, ListaTiposRotacion})
            l->hide();
        // The row's text may carry six decimals, as in "10.000000", so it is converted for the
        // whole-number edit.
        CantidadCodigoBarra->EscribeTexto(P::Entero(ParametrosCodigoBarra->Fila(fila).Description));
        CantidadCodigoBarra->setFocus();
    } else if (fila == P::FImprimir) {
        // The fraction is dropped: 2.9 asks for 2 labels, and 0.9 counts as none and brings up the
        // message instead.
        const long long copias = static_cast<long long>(std::trunc(Parametros.CopiasCB));
        if (copias > 0) {
            ImprimeExistenciasEtiquetas->Instruccion =
                QStringLiteral("¿Desea Imprimir ") + QString::number(copias) + QStringLiteral(" Etiquetas?");
            ImprimeExistenciasEtiquetas->Muestra();
        } else if (Mensajes) {
            Mensajes->BotonUnico();
            Mensajes->Muestra(QStringLiteral("Debe especificar un número de copias mayor a cero"));
        }
    }
}

// Copies the chosen option into the selected row and closes the detail. On a bad index or with no
// row selected it returns false with nothing changed, and the callers then skip the new label.
bool TGeneraCodigoBarra::TomaOpcion(TListaSeleccion* lista, int indice) {
    const int fila = ParametrosCodigoBarra->Seleccionada();
    if (indice < 0 || indice >= lista->Cuenta() || fila < 0)
        return false;
    TFilaRegistro& f = ParametrosCodigoBarra->Fila(fila);
    f.Description = lista->Opcion(indice).Caption;
    f.TagFloat = lista->Opcion(indice).TagFloat;
    f.TagString = lista->Opcion(indice).TagString;
    ParametrosCodigoBarra->CierraDetalle();
    if (GrupoBotonDescarga)
        GrupoBotonDescarga->show();
    return true;
}

void TGeneraCodigoBarra::ListaTipoCampoItemClick(int indice) {
    if (!TomaOpcion(ListaTipoCampo, indice))
        return;
    // The index is valid here, as TomaOpcion has checked it.
    Parametros.EligeCampo(ListaTipoCampo->Opcion(indice).Caption);
    MostrarCodigoBarra();
}

void TGeneraCodigoBarra::ListaSimbologiaCodigosBarraItemClick(int indice) {
    if (!TomaOpcion(ListaSimbologiaCodigosBarra, indice))
        return;
    Parametros.EligeSimbologia(ListaSimbologiaCodigosBarra->Opcion(indice).Caption);
    MostrarCodigoBarra();
}

void TGeneraCodigoBarra::ListaTiposRotacionItemClick(int indice) {
    if (!TomaOpcion(ListaTiposRotacion, indice))
        return;
    // The number of the option is the angle in degrees, 270 for index 3.
    Parametros.EligeRotacion(ListaTiposRotacion->Opcion(indice).TagFloat);
    MostrarCodigoBarra();
}

void TGeneraCodigoBarra::CantidadCodigoBarraChange() {
    if (CantidadCodigoBarra->Tag != 0)
        return;
    const int fila = ParametrosCodigoBarra->Seleccionada();
    bool ok = false;
    const QString texto = CantidadCodigoBarra->text().trimmed();
    const double valor = texto.toDouble(&ok);
    // Not a number, or a negative one: nothing changes and the edit stays open.
    if (!ok || valor < 0 || fila < P::FBorde || fila > P::FCopias)
        return;
    TFilaRegistro& f = ParametrosCodigoBarra->Fila(fila);
    // The three fields hold the same value in different forms: "12" is kept as "12.000000" to
    // show, 12 as the number and "12" as typed.
    f.Description = QString::number(valor, 'f', 6);
    f.TagFloat = valor;
    f.TagString = texto;
    ParametrosCodigoBarra->CierraDetalle();
    if (GrupoBotonDescarga)
        GrupoBotonDescarga->show();
    // Only now does the label's own parameter change; the row above is just what the user sees.
    Parametros.CambiaNumero(fila, valor);
    MostrarCodigoBarra();
}

void TGeneraCodigoBarra::ActivaVisor(bool activo) {
    // The viewer is active only with a page loaded, which is what Zoom relies on. Otherwise the
    // preview is emptied, so that an old label isn't taken for the current one.
    visorActivo_ = activo && ImagenPDF->pageCount() > 0;
    if (!visorActivo_)
        VisorPDF->clear();
}

bool TGeneraCodigoBarra::MostrarCodigoBarra() {
    ActivaVisor(false);
    // The previous document is released before Genera writes to the same path.
    ImagenPDF->close();
    const QString ruta = RutaEtiqueta();
    bool ok = Parametros.Genera(ruta, producto_);
    // A label counts as made only when its file can be loaded again and has at least one page.
    if (ok)
        ok = ImagenPDF->load(ruta) == QPdfDocument::Error::None && ImagenPDF->pageCount() >= 1;
    if (!ok) {
        ImagenPDF->close();
        ReproduceSonido("Error.mp3");
        if (Mensajes) {
            Mensajes->BotonUnico();
            Mensajes->Muestra(EtiquetaCodigoBarra::MensajeError);
        }
        return false;
    }
    ActivaVisor(true);
    // The page fills the preview's width.
    const double anchoPagina = ImagenPDF->pagePointSize(0).width();
    // A point is 1/72 inch. With a viewport of 400 pixels at 96 per inch there are 72 * 400 / 96 =
    // 300 points; a page 150 points wide gets a ZoomSize of 2, which Zoom turns back into 400
    // pixels.
    if (anchoPagina > 0)
        ZoomSize = (72.0 * CajaVisorPDF->viewport()->width() / TVisorPDFF::PixelesPorPulgada()) / anchoPagina;
    Zoom();
    // A new label starts at its top left corner, wherever the previous one had been scrolled to.
    CajaVisorPDF->horizontalScrollBar()->setValue(CajaVisorPDF->horizontalScrollBar()->minimum());
    CajaVisorPDF->verticalScrollBar()->setValue(CajaVisorPDF->verticalScrollBar()->minimum());
    return true;
}

// Draws the first page again at the current ZoomSize, rendering it at the final size rather than
// stretching an older picture, so the bars stay sharp.
void TGeneraCodigoBarra::Zoom() {
    if (!visorActivo_)
        return;
    const QSizeF pt = ImagenPDF->pagePointSize(0);
    const double ppp = TVisorPDFF::PixelesPorPulgada();
    // At least one pixel each way, so a very small zoom still gives a valid image.
    const QSize px(std::max(1L, std::lround(ZoomSize * pt.width() * ppp / 72.0)),
                   std::max(1L, std::lround(ZoomSize * pt.height() * ppp / 72.0)));
    VisorPDF->setFixedSize(px);
    // Qt Pdf renders on a transparent background: the label goes on white paper.
    QImage pagina(px, QImage::Format_RGB32);
    pagina.fill(Qt::white);
    QPainter p(&pagina);
    p.drawImage(0, 0, ImagenPDF->render(0, px));
    p.end();
    VisorPDF->setPixmap(QPixmap::fromImage(pagina));
}

void TGeneraCodigoBarra::CajaVisorPDFGesture(int distancia, bool inicio, bool fin) {
    // Each step scales by the ratio to the previous one: from 100 to 110 a zoom of 2 becomes 2.2.
    // The start only sets the reference and the end changes nothing; the test for 0 avoids a
    // division by zero.
    if (!inicio && !fin && LastDistance != 0) {
        ZoomSize = ZoomSize * distancia / double(LastDistance);
        Zoom();
    }
    LastDistance = distancia;
}

void TGeneraCodigoBarra::GrupoBotonDescargaClick() {
    if (!HaySimbolo()) {
        ReproduceSonido("Error.mp3");
        if (Mensajes) {
            Mensajes->BotonUnico();
            Mensajes->Muestra(QStringLiteral("No hay código de barra por compartir"));
        }
        return;
    }
    ReproduceSonido("Click.mp3");
    AbreEnVisor();
}

void TGeneraCodigoBarra::ImprimeExistenciasEtiquetasDialogButtonClick(int boton) {
    // Any other answer leaves without printing.
    if (boton != 100)
        return;
    // Without a printer the label is shown, to be printed or passed on from the viewer.
    if (Impresoras::Nombres().isEmpty()) {
        AbreEnVisor();
        return;
    }
    // The label is written afresh (another screen may have used the file meanwhile) and printed once per
    // copy on the device's label printer ("ImpresoraEtiquetas", else the default printer).
    if (!MostrarCodigoBarra())
        return;
    TDestinoImpresion destino;
    destino.Impresora =
        Sesion() ? Sesion()->LeeTexto(QStringLiteral("ImpresoraEtiquetas"), QString()) : QString();
    // The limit is applied while the count is still a double, because converting a number too
    // large for an int is undefined. A count of 3e9 becomes 2147483647.
    destino.Copias = int(std::min<double>(std::trunc(Parametros.CopiasCB), std::numeric_limits<int>::max()));
    // Many copies take a while to send: the window says it is busy until the printer has them.
    TIndicadorOcupado::Muestra(QStringLiteral("Imprimiendo Etiquetas"), window());
    const QString error =
        Impresoras::Imprime(RutaEtiqueta(), destino, QStringLiteral("Imprime Etiqueta ") + producto_.Clave);
    // Taken down before a possible error message, so the two don't overlap.
    TIndicadorOcupado::Oculta();
    // An empty text means that the printing raised no error.
    if (!error.isEmpty()) {
        ReproduceSonido("Error.mp3");
        if (Mensajes) {
            Mensajes->BotonUnico();
            Mensajes->Muestra(error);
        }
    }
}

void TGeneraCodigoBarra::AbreEnVisor() {
    // No share sheet or label-printing service here: the label is written afresh (another screen may
    // have used the file meanwhile) and shown in the PDF viewer, to be printed or passed on from there.
    if (!MostrarCodigoBarra())
        return;
    // A viewer that cannot open the file throws; that ends here as a message to the user and goes
    // no further.
    try {
        TVisorPDFF::Abre(QStringLiteral("ArchivoQuorvandelLocal.pdf"), RutaEtiqueta());
    } catch (const std::runtime_error&) {
        ReproduceSonido("Error.mp3");
        if (Mensajes) {
            Mensajes->BotonUnico();
            Mensajes->Muestra(EtiquetaCodigoBarra::MensajeError);
        }
    }
}

bool TGeneraCodigoBarra::eventFilter(QObject* o, QEvent* e) {
    if (o == CajaVisorPDF->viewport() && e->type() == QEvent::Gesture) {
        auto* g = static_cast<QGestureEvent*>(e);
        // The result is null when the event carries another gesture, which then goes to the base
        // class.
        if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture))) {
            // A hundredfold of the pinch's scale stands in for the finger distance, which only matters
            // in proportion.
            const int distancia = int(std::lround(100 * pinch->totalScaleFactor()));
            // The total scale counts from the start of the pinch, so a scale of 1.25 gives 125,
            // and CajaVisorPDFGesture gets each step from two successive values.
            CajaVisorPDFGesture(distancia, pinch->state() == Qt::GestureStarted,
                                pinch->state() == Qt::GestureFinished ||
                                    pinch->state() == Qt::GestureCanceled);
            // Accepted and reported as handled, so the scroll area doesn't act on the same
            // gesture.
            g->accept(pinch);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
