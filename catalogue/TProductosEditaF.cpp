/*
 * Edits one product, new or stored, as a list of rows plus a photo page and a barcode label page
 * in one stacked widget. The constructor builds the rows; TemporizadorInicialTimer then fills the
 * lists, the settings and the rows from the database. From there the rows themselves hold the
 * data: MuestraProducto writes a record into them, taps and detail editors change them, and
 * LeeFilas turns them back into a record. BotonSiguienteClick checks the required rows and starts
 * a timer whose handler saves. BotonAnteriorClick steps back from the label or photo page to the
 * rows before it leaves things to the base form.
 */
#include "catalogue/TProductosEditaF.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue/TGeneraCodigoBarra.h"
#include "catalogue/TPanelFoto.h"
#include "catalogue/TRangosF.h"
#include "catalogue/logic/UnidadesBD.h"
#include "core/data/TModuloDeDatos.h"
#include "ui/Sonido.h"
#include "ui/TLectorCodigosBarraF.h"

TProductosEditaF* ProductosEditaF = nullptr;

namespace {
// The tags tell ItemClick what a tap does: these two are handled in this class, while 0 to 3,
// given to the rows with a detail editor, go to TFormaEditor::ItemClick.
constexpr int TagSiNo = 100;   // a yes/no row: toggled by a tap
constexpr int TagPagina = 101; // opens a page or a screen

const int FilasNumero[] = {5, 6, 15, 16, 17, 18, 19, 21, 22, 26, 27, 28, 29};
const int FilasSiNo[] = {7, 8, 9, 10, 11, 12, 13, 14, 25, 31};

// Gives 12.5 as "12.500000". The fixed number of decimals matters to CantidadChange, which
// compares texts to tell whether a value changed.
QString Seis(double v) {
    return QString::number(v, 'f', 6);
}
} // namespace

TProductosEditaF::TProductosEditaF(int productoID, int lineaID, QWidget* parent)
    : TFormaEditor("ProductosEditaF", QStringLiteral("Edición de Producto"), "Producto", productoID, parent),
      lineaID_(lineaID) {
    SonidoCierraDetalle = QStringLiteral("Click.mp3");
    PaginadorDatos = new QStackedWidget(Contenido());
    PaginadorDatos->setObjectName("PaginadorDatos");
    EditaProducto = new QWidget(PaginadorDatos);
    EditaProducto->setObjectName("EditaProducto");
    auto* layProducto = new QVBoxLayout(EditaProducto);
    layProducto->setContentsMargins(0, 0, 0, 0);
    // Vista sat directly in the form's content layout; it is taken out and moved to the first page
    // so that it hides and shows with that page.
    ContenidoLayout()->removeWidget(Vista);
    Vista->setParent(EditaProducto);
    layProducto->addWidget(Vista);
    EditaFotos = new QWidget(PaginadorDatos);
    EditaFotos->setObjectName("EditaFotos");
    auto* layFotos = new QVBoxLayout(EditaFotos);
    Foto = new TPanelFoto(TCanalFoto::Producto(), this, EditaFotos);
    layFotos->addWidget(Foto);
    // Made before GeneraCodigoBarra, which receives it, and hidden until the label page opens.
    GrupoBotonDescarga = new QToolButton(PanelTituloForma);
    GrupoBotonDescarga->setObjectName("GrupoBotonDescarga");
    GrupoBotonDescarga->setText(QStringLiteral("Compartir"));
    GrupoBotonDescarga->setToolTip(QStringLiteral("Ver la etiqueta en el visor PDF"));
    GrupoBotonDescarga->setAutoRaise(true);
    GrupoBotonDescarga->hide();
    if (auto* barra = qobject_cast<QHBoxLayout*>(PanelTituloForma->layout()))
        barra->insertWidget(barra->indexOf(BotonAccion), GrupoBotonDescarga);
    // The label settings are read here, when the editor is made.
    GeneraCodigoBarra = new TGeneraCodigoBarra(Mensajes, GrupoBotonDescarga, PaginadorDatos);
    PaginadorDatos->addWidget(EditaProducto);
    PaginadorDatos->addWidget(EditaFotos);
    PaginadorDatos->addWidget(GeneraCodigoBarra);
    ContenidoLayout()->addWidget(PaginadorDatos, 1);

    AlmacenarDatosProducto = NuevoTemporizador("AlmacenarDatosProducto");
    RangosEdita = NuevoTemporizador("RangosEdita");
    Atras = NuevoTemporizador("Atras");
    // Tag 1 means the next back press must first wait for this timer. The timeout sets it to 0 and
    // calls BotonAnteriorClick again, and that second pass does the work.
    Atras->Tag = 1;
    connect(Atras, &QTimer::timeout, this, [this] {
        Atras->stop();
        Atras->Tag = 0;
        BotonAnteriorClick();
    });
    connect(AlmacenarDatosProducto, &QTimer::timeout, this, [this] { AlmacenarDatosProductoTimer(); });
    connect(RangosEdita, &QTimer::timeout, this, [this] { RangosEditaTimer(); });

    NuevaCantidad();
    // Both lists exist before the rows below, which take the pointers as their detail;
    // TemporizadorInicialTimer fills them later.
    ListaUnidadesMedida = NuevaLista("ListaUnidadesMedida", QStringLiteral("Seleccione la Unidad de Medida"));
    ListaMoneda = NuevaLista("ListaMoneda", QStringLiteral("Seleccione una Moneda"));

    const QStringList categorias{"Datos Requeridos", "Operativos", "Banderas", "Precios de Venta",
                                 "Impuestos",        "Opcionales", "Diversos"};
    for (int i = 0; i < categorias.size(); ++i)
        Vista->AgregaCategoria(i, categorias[i]);
    Vista->AgregaCategoria(7, QString());
    // Rows get their number from the order of these calls, and the F constants must agree with it:
    // five required rows take 0 to 4, so Existencia is 5 and Costo 6. Add or move a row only
    // together with the constants and FilasNumero.
    auto texto = [this](int cat, const char* caption, const char* icono, bool req = false) {
        AgregaFila(cat, QString::fromUtf8(caption), 0, icono, req, Descripcion);
    };
    auto numero = [this](int cat, const QString& caption, const char* icono) {
        AgregaFila(cat, caption, 1, icono, false, Cantidad);
    };
    auto sino = [this](int cat, const char* caption, const char* icono) {
        const int f = AgregaFila(cat, QString::fromUtf8(caption), TagSiNo, icono, false, nullptr);
        Vista->Fila(f).SiNo = true;
    };
    texto(0, "Clave de Identificación", "ClaveIdentificacion", true);
    texto(0, "Descripción", "EditarProducto", true);
    AgregaFila(0, QStringLiteral("Unidad de Medida "), 2, "UnidadMedida", true, ListaUnidadesMedida);
    AgregaFila(0, QStringLiteral("Moneda"), 3, "Moneda", true, ListaMoneda);
    texto(0, "Clave SAT", "SAT", true);
    numero(1, QStringLiteral("Existencia"), "Inventario");
    numero(1, QStringLiteral("Costo"), "Costo");
    sino(2, "¿Maneja Inventarios?", "Inventariable");
    sino(2, "¿Requiere Autorización de Venta?", "Autorizable");
    sino(2, "¿Utiliza Números de Serie?", "Serial");
    sino(2, "¿Es un Kit?", "Kit");
    sino(2, "¿Se cobra por Tiempo?", "Mensualidad");
    sino(2, "¿Maneja Lotes y Caducidades?", "Caduca");
    sino(2, "¿Se despliega en Kiosko de Venta?", "Kiosko");
    sino(2, "¿Maneja Báscula?", "Bascula");
    for (int i = 1; i <= 5; ++i)
        numero(3, QStringLiteral("Precio %1").arg(i), "PrecioVenta");
    sino(3, "¿Permite Modificar el Precio?", "Cantidad");
    numero(4, QStringLiteral("IVA"), "Impuestos");
    numero(4, QStringLiteral("IEPS"), "Impuestos");
    texto(5, "Dato Adicional", "Nota");
    texto(5, "Código de Barra", "EscanerCodigoBarra");
    Vista->Fila(FCodigoBarra).IconoPulsable = true; // the icon reads the code with the camera
    sino(6, "¿Ofrece Puntos?", "Puntos");
    numero(6, QStringLiteral("% de Bonificación"), "Puntos");
    numero(6, QStringLiteral("Máximo en Almacén"), "MaxMin");
    numero(6, QStringLiteral("Mínimo en Almacén"), "MaxMin");
    numero(6, QStringLiteral("Peso"), "Peso");
    AgregaFila(6, QStringLiteral("Foto"), TagPagina, "Fotos", false, nullptr);
    Vista->Fila(FFoto).Description = QStringLiteral("Presione Aquí para Asignarla");
    sino(7, "¿Activo?", "Activo");
    AgregaFila(7, QStringLiteral("Imprime Etiqueta"), TagPagina, "ImprimeEtiquetas", false, nullptr);
    Vista->Fila(FEtiqueta).Description = QStringLiteral("Genera Código de Barras");
    // The ranges belong to a stored product: a new one has no row for them.
    if (!EsNuevo()) {
        AgregaFila(7, QStringLiteral("Rangos de Precios"), TagPagina, "Rangos", false, nullptr);
        Vista->Fila(FRangos).Description = QStringLiteral("Define Precios de Venta por Volumen");
    }
    // Stays up until TemporizadorInicialTimer has loaded the data and ends it.
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
}

TProductosEditaF::~TProductosEditaF() {
    // Another editor may have taken over the global pointer meanwhile, so it is cleared only while
    // it still points here.
    if (ProductosEditaF == this)
        ProductosEditaF = nullptr;
}

// Built anew for each call from the current connection and company, so no handle is kept between
// operations. Without ModuloDeDatos it gets a null connection.
ProductoEdicionBD TProductosEditaF::Datos() const {
    return ProductoEdicionBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada());
}

QString TProductosEditaF::Titulo() const {
    return EsNuevo() ? QStringLiteral("Alta Producto") : QStringLiteral("Modifica Producto");
}

// LeeFilas reads DataValue and the user reads Description, so both must change together; the
// FActivo row also swaps its icon.
void TProductosEditaF::PonSiNo(int fila, bool si) {
    TFilaRegistro& f = Vista->Fila(fila);
    f.DataValue = si ? 1 : 0;
    f.Description = si ? QStringLiteral("SÍ") : QStringLiteral("NO");
    if (fila == FActivo)
        f.Icono = si ? QStringLiteral("Activo") : QStringLiteral("Inactivo");
}

// The text is what LeeFilas parses on saving; TagFloat carries the same number beside it, and
// CantidadChange later rebuilds the text from TagFloat.
void TProductosEditaF::PonNumero(int fila, double valor) {
    Vista->Fila(fila).Description = Seis(valor);
    Vista->Fila(fila).TagFloat = valor;
}

void TProductosEditaF::PonUnidad(int id) {
    // An id that is zero, negative or not in the list leaves the row as it was, so the list must
    // be filled before this is called. Description shows the caption, while TagString keeps the id
    // that is saved.
    const int i = id > 0 ? ListaUnidadesMedida->Busca(QString::number(id)) : -1;
    if (i < 0)
        return;
    Vista->Fila(FUnidad).Description = ListaUnidadesMedida->Opcion(i).Caption;
    Vista->Fila(FUnidad).TagString = QString::number(id);
}

void TProductosEditaF::PonMoneda(int id) {
    const int i = id > 0 ? ListaMoneda->Busca(QString::number(id)) : -1;
    if (i < 0)
        return;
    Vista->Fila(FMoneda).Description = ListaMoneda->Opcion(i).Caption;
    Vista->Fila(FMoneda).TagString = QString::number(id);
}

// Depends on config_, so its answers hold once TemporizadorInicialTimer has read the settings.
// Stock and cost need capInvInicial; the key can be typed only while the product is new.
bool TProductosEditaF::Seleccionable(int fila) const {
    if (fila == FExistencia || fila == FCosto)
        return config_.capInvInicial;
    if (fila == FClave)
        return EsNuevo();
    if (fila == FSeries)
        return config_.series;
    if (fila == FCaduca)
        return config_.lotesYCaducidades;
    return true;
}

void TProductosEditaF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    Foto->Canal.Reinicia();
    estadoFoto_ = 0;
    EtiquetaSubPanelTituloForma->setText(Titulo());
    GeneraCodigoBarra->LlenaSimbologias();
    try {
        // Lists and settings come first: MuestraProducto looks units and currencies up in these
        // lists and uses config_ for badges and visibility.
        ListaUnidadesMedida->BeginUpdate();
        for (const TUnidad& u : UnidadesBD(ModuloDeDatos->ConexionBD, EmpresaSeleccionada()).Carga())
            ListaUnidadesMedida->Agrega(
                {u.unidad, QString::number(u.ID), 0, QColor(), u.claveSAT, QString()});
        ListaUnidadesMedida->EndUpdate();
        config_ = Datos().Configuracion();
        ListaMoneda->BeginUpdate();
        for (const TMonedaProducto& m : config_.Monedas)
            ListaMoneda->Agrega(m.descripcion, QString::number(m.ID), m.tipoCambioVenta.ADouble());
        ListaMoneda->EndUpdate();
        Vista->BeginUpdate();
        if (EsNuevo()) {
            TProductoEdicion p;
            p.unidad = config_.unidadDefault;
            p.moneda = config_.monedaDefault;
            p.claveSAT = config_.claveSAT;
            // With automatic numbering the key is proposed from idProducto: 120 gives "120". The
            // user can still change it, since the key row of a new product is selectable.
            if (config_.autoNumera)
                p.clave = QString::number(config_.idProducto);
            // The rows are first filled from p; the loop that follows replaces the number texts by
            // "0.00", which LeeFilas parses as zero.
            MuestraProducto(p, config_);
            // A new product starts with "0.00" in its number rows.
            for (int f : FilasNumero)
                Vista->Fila(f).Description = QStringLiteral("0.00");
        } else if (const std::optional<TProductoLeido> r = Datos().Lee(IdRegistro())) {
            TProductoEdicion p = r->Datos;
            // Gaps in a stored record are filled with the company defaults, on screen only; they
            // go to the database when the user saves.
            if (p.unidad <= 0)
                p.unidad = config_.unidadDefault;
            if (p.moneda <= 0)
                p.moneda = config_.monedaDefault;
            if (p.claveSAT.trimmed().isEmpty())
                p.claveSAT = config_.claveSAT;
            MuestraProducto(p, config_);
            if (!r->Foto.isEmpty()) {
                Foto->Canal.Establece(QImage::fromData(r->Foto), false);
                Foto->Muestra();
                // Remembers that the database already holds a photo; AlmacenarDatosProductoTimer
                // passes this on to DecideFoto.
                estadoFoto_ = 1;
            }
        }
        Vista->EndUpdate();
    } catch (const ErrorBD&) {
        Vista->EndUpdate();
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
    TerminarHiloProgreso();
}

// Puts the record into the rows, then adapts the rows to the settings. The values come from p
// alone; c decides how a row looks and whether it has a detail editor. Units and currencies must
// already be in their lists.
void TProductosEditaF::MuestraProducto(const TProductoEdicion& p, const TConfiguracionProductos& c) {
    Vista->Fila(FClave).Description = p.clave;
    Vista->Fila(FProducto).Description = p.producto;
    PonUnidad(p.unidad);
    PonMoneda(p.moneda);
    Vista->Fila(FClaveSAT).Description = p.claveSAT;
    PonNumero(FExistencia, p.existencia);
    PonNumero(FCosto, p.pCompra.ADouble());
    PonSiNo(FManejaInventarios, p.manejaInventarios);
    PonSiNo(FAutorizacion, p.requiereAutorizacionVenta);
    // A stored product keeps its serial-number and lot flags while the company does not use them (the
    // rows are hidden then, not its value); a new product starts with "no" (TProductoEdicion's default).
    PonSiNo(FSeries, p.manejaSeries);
    PonSiNo(FKit, p.esPaquete);
    PonSiNo(FRecurrente, p.recurrente);
    PonSiNo(FCaduca, p.caduca);
    PonSiNo(FKiosko, p.mostrarKioskoPV);
    PonSiNo(FBascula, p.utilizaBascula);
    for (int i = 0; i < 5; ++i)
        PonNumero(FPrecio1 + i, p.precio[i].ADouble());
    PonSiNo(FPrecioAbierto, p.precioAbierto == 1);
    PonNumero(FIVA, p.porcentajeImpuesto.ADouble());
    PonNumero(FIEPS, p.ieps.ADouble());
    Vista->Fila(FDatoAdicional).Description = p.datoAdicional1;
    Vista->Fila(FCodigoBarra).Description = p.codigoBarra.left(150);
    PonSiNo(FPuntos, p.bonificaPuntos);
    PonNumero(FBonificacion, p.porcentajeBonificacion.ADouble());
    PonNumero(FMaximo, p.maximo);
    PonNumero(FMinimo, p.minimo);
    PonNumero(FPeso, p.peso);
    PonSiNo(FActivo, p.activo);
    // A row the company's settings leave unusable says so with its "ND" badge; the serial-number and
    // lot rows are not even shown then.
    for (int f : {int(FExistencia), int(FCosto)}) {
        Vista->Fila(f).Detalle = c.capInvInicial ? Cantidad : nullptr;
        Vista->Fila(f).Insignia = c.capInvInicial ? QString() : QStringLiteral("ND");
    }
    for (const auto& [f, usada] :
         {std::pair{int(FSeries), c.series}, std::pair{int(FCaduca), c.lotesYCaducidades}}) {
        Vista->Fila(f).Visible = usada;
        Vista->Fila(f).Insignia = usada ? QString() : QStringLiteral("ND");
    }
    // A stored key cannot be edited, so its row loses the editor; Seleccionable blocks the tap as
    // well.
    if (!EsNuevo())
        Vista->Fila(FClave).Detalle = nullptr;
}

void TProductosEditaF::ItemClick(int fila) {
    if (fila < 0 || fila >= Vista->Cuenta() || !Seleccionable(fila))
        return;
    const int tag = Vista->Fila(fila).Tag;
    if (tag != TagSiNo && tag != TagPagina) {
        TFormaEditor::ItemClick(fila);
        return;
    }
    ReproduceSonido("Click.mp3");
    if (tag == TagSiNo) {
        BotonSiguiente->show();
        Vista->BeginUpdate();
        PonSiNo(fila, Vista->Fila(fila).DataValue != 1);
        Vista->EndUpdate();
        return;
    }
    if (fila == FFoto) {
        BotonSiguiente->hide();
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Fotografía"));
        PaginadorDatos->setCurrentWidget(EditaFotos);
        // With no photo yet the camera starts straight away. The page is already current at this
        // point, so the live picture has a visible label to go to.
        if (!Foto->Canal.HayImagen())
            Foto->BotonFotoRegistroClick();
    } else if (fila == FEtiqueta) {
        BotonSiguiente->hide();
        GrupoBotonDescarga->show();
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Genera Código Barra"));
        // The page is laid out first, so that the preview can fill its width.
        PaginadorDatos->setCurrentWidget(GeneraCodigoBarra);
        GeneraCodigoBarra->Abre(ProductoEtiqueta());
    } else if (fila == FRangos) {
        // The screen is opened from a timer, so the progress notice is requested before TRangosF
        // is built; Tag carries the product id across.
        CrearHiloProgreso(QStringLiteral("Cargando Información"));
        RangosEdita->Tag = IdRegistro();
        RangosEdita->start();
    }
}

void TProductosEditaF::ItemIconoClick(int fila) {
    if (fila == FCodigoBarra)
        EscaneaCodigoBarra();
}

void TProductosEditaF::RangosEditaTimer() {
    RangosEdita->stop();
    RangosF = new TRangosF(RangosEdita->Tag);
    RangosF->show();
    TerminarHiloProgreso();
}

// Ignores changes made while the editor's Tag is not 0 or no row is selected. Otherwise the
// cleaned text goes into the selected row and the detail closes.
void TProductosEditaF::DescripcionChange() {
    const int fila = Vista->Seleccionada();
    if (Descripcion->Tag != 0 || fila < 0)
        return;
    // Here an empty text empties the row; the checks then name what is missing.
    Vista->Fila(fila).Description = MayusculasAZ(Descripcion->text()).trimmed();
    Vista->Refresca();
    CierraDetalleFila();
}

void TProductosEditaF::CantidadChange() {
    const int fila = Vista->Seleccionada();
    // Kept before the base class handles the change, because the comparison below needs the old
    // text.
    const QString antes = fila >= 0 ? Vista->Fila(fila).Description : QString();
    TFormaEditor::CantidadChange();
    if (fila < 0)
        return;
    TFilaRegistro& f = Vista->Fila(fila);
    // A cleared row stays empty instead of turning into zero; LeeFilas then fails on it and
    // nothing is saved.
    if (!f.Description.isEmpty())
        f.Description = Seis(f.TagFloat);
    // In a stored product both texts have six decimals, so typing 5 over "5.000000" is no change,
    // while 6 is. Index 0 is stock and 1 is cost, which needs the two rows to be adjacent.
    // Modifica receives both flags.
    if ((fila == FExistencia || fila == FCosto) && f.Description != antes)
        editada_[fila - FExistencia] = true;
    Vista->Refresca();
}

void TProductosEditaF::EscaneaCodigoBarra() {
    ReproduceSonido("Click.mp3");
    TLectorCodigosBarraF::Abre(&TLectorCodigosBarraF::ventanaEdicionProducto, this, Mensajes);
}

void TProductosEditaF::EscribeCodigoLeido(const QString& codigo) {
    Vista->BeginUpdate();
    Vista->Fila(FCodigoBarra).Description = codigo.trimmed();
    Vista->EndUpdate();
}

// Checks only; the saving happens in AlmacenarDatosProductoTimer. The key lookup goes to the
// database through the callback, and a failure there becomes an ordinary message, so the form
// stays open with its values.
void TProductosEditaF::BotonSiguienteClick() {
    TRequeridosProducto r{Vista->Fila(FClave).Description, Vista->Fila(FProducto).Description,
                          Vista->Fila(FUnidad).Description, Vista->Fila(FMoneda).Description,
                          Vista->Fila(FClaveSAT).Description};
    QString mensaje;
    try {
        mensaje =
            ValidaProducto(r, EsNuevo(), [this](const QString& clave) { return Datos().ClaveExiste(clave); });
    } catch (const ErrorBD&) {
        mensaje = QStringLiteral("Error al obtener los datos, Intente de nuevo");
    }
    if (!mensaje.isEmpty()) {
        MuestraError(mensaje);
        return;
    }
    ReproduceSonido("Click.mp3");
    CrearHiloProgreso(EsNuevo() ? QStringLiteral("Insertando Producto")
                                : QStringLiteral("Modificando Producto"));
    AlmacenarDatosProducto->start();
}

// Rebuilds the record from the rows. It returns false when any number row does not parse, but
// still goes through all of them, so p can be used only if the result is true.
bool TProductosEditaF::LeeFilas(TProductoEdicion& p) const {
    auto t = [this](int f) { return Vista->Fila(f).Description.trimmed(); };
    auto si = [this](int f) { return Vista->Fila(f).DataValue == 1; };
    bool ok = true;
    auto n = [&](int f) {
        bool bien = false;
        const double v = t(f).toDouble(&bien);
        ok = ok && bien;
        return v;
    };
    // The rows hold six-decimal texts: an amount is read back exactly.
    auto d = [&](int f) { return TDinero::DeDouble(n(f)); };
    p.clave = t(FClave);
    p.producto = t(FProducto);
    p.claveSAT = t(FClaveSAT);
    p.datoAdicional1 = t(FDatoAdicional);
    p.codigoBarra = t(FCodigoBarra);
    // The id comes from TagString, not from the caption; an empty one gives 0.
    p.unidad = Vista->Fila(FUnidad).TagString.toInt();
    p.moneda = Vista->Fila(FMoneda).TagString.toInt();
    p.existencia = n(FExistencia);
    p.pCompra = d(FCosto);
    for (int i = 0; i < 5; ++i)
        p.precio[i] = d(FPrecio1 + i);
    p.porcentajeImpuesto = d(FIVA);
    p.ieps = d(FIEPS);
    p.porcentajeBonificacion = d(FBonificacion);
    p.maximo = n(FMaximo);
    p.minimo = n(FMinimo);
    p.peso = n(FPeso);
    p.manejaInventarios = si(FManejaInventarios);
    p.requiereAutorizacionVenta = si(FAutorizacion);
    p.manejaSeries = si(FSeries);
    p.esPaquete = si(FKit);
    p.recurrente = si(FRecurrente);
    p.caduca = si(FCaduca);
    p.mostrarKioskoPV = si(FKiosko);
    p.utilizaBascula = si(FBascula);
    p.bonificaPuntos = si(FPuntos);
    p.activo = si(FActivo);
    p.precioAbierto = Vista->Fila(FPrecioAbierto).DataValue;
    return ok;
}

void TProductosEditaF::AlmacenarDatosProductoTimer() {
    AlmacenarDatosProducto->stop();
    TProductoEdicion p;
    if (!LeeFilas(p)) {
        // A number row cleared in its edit: nothing is written and the typed values stay.
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    const TCanalFoto& c = Foto->Canal;
    // 2 stands for a photo marked for removal and outranks what was loaded: 1 if the database had
    // one, 0 if not. A picture counts as present only if there are also bytes to send.
    const int estado = c.MarcadoBorrar() ? 2 : estadoFoto_;
    const AccionFoto foto = DecideFoto(EsNuevo(), estado, c.HayImagen() && !c.ImagenEnviar().isEmpty());
    if (EsNuevo()) {
        // The callback borrows p, foto and c by reference, so it has to run before this method
        // returns.
        GuardaNuevo([&](const QString& token) {
            return Datos().Inserta(UsuarioActual(), lineaID_, p, foto, c.ImagenEnviar(), c.ImagenMiniatura(),
                                   token);
        });
    } else {
        GuardaCambio([&](const QString& token) {
            return Datos().Modifica(UsuarioActual(), IdRegistro(), p, editada_[0], editada_[1], foto,
                                    c.ImagenEnviar(), c.ImagenMiniatura(), token);
        });
    }
}

// Takes the texts from the rows, so the label shows edits that are not saved yet. Precios keeps
// the order Precio 1 to Precio 5.
TProductoEtiqueta TProductosEditaF::ProductoEtiqueta() const {
    TProductoEtiqueta p;
    p.Clave = Vista->Fila(FClave).Description;
    p.Descripcion = Vista->Fila(FProducto).Description;
    p.CodigoBarra = Vista->Fila(FCodigoBarra).Description;
    for (int i = 0; i < 5; ++i)
        p.Precios << Vista->Fila(FPrecio1 + i).Description;
    p.Existencia = Vista->Fila(FExistencia).Description;
    return p;
}

// A press finds Tag at 1, starts the timer and does nothing else; the call from the timeout finds
// 0 and takes one step back. Tag returns to 1 before the branches, so it holds on every return
// below.
void TProductosEditaF::BotonAnteriorClick() {
    if (Atras->Tag == 1) {
        Atras->start();
        return;
    }
    Atras->Tag = 1;
    if (PaginadorDatos->currentWidget() == GeneraCodigoBarra) {
        // An open detail on the label page takes the step for itself: it closes, and the page
        // stays.
        if (GeneraCodigoBarra->EnDetalle()) {
            GrupoBotonDescarga->show();
            ReproduceSonido("Click.mp3");
            GeneraCodigoBarra->CierraDetalle();
            if (QGuiApplication::inputMethod())
                QGuiApplication::inputMethod()->hide();
            return;
        }
        GrupoBotonDescarga->hide();
        ReproduceSonido("Deslizar.mp3");
        BotonSiguiente->show();
        EtiquetaSubPanelTituloForma->setText(Titulo());
        PaginadorDatos->setCurrentWidget(EditaProducto);
        return;
    }
    // Switching pages hides the photo panel, and its hideEvent stops a camera that is still
    // running.
    if (PaginadorDatos->currentWidget() == EditaFotos) {
        ReproduceSonido("Deslizar.mp3");
        BotonSiguiente->show();
        EtiquetaSubPanelTituloForma->setText(Titulo());
        PaginadorDatos->setCurrentWidget(EditaProducto);
        return;
    }
    TFormaEditor::BotonAnteriorClick();
}
