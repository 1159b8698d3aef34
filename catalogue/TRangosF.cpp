/*
 * Shows the price ranges of one product and connects the list to their editor. The initial timer
 * loads rangos_ and tags each row with its position plus 1, and opening or deleting a row turns
 * that tag back into a quantity. The tags are therefore valid only for the load that is in
 * rangos_, and a saved range starts the timer again to renew both together.
 */
#include "catalogue/TRangosF.h"

#include <QLocale>

#include "catalogue/TRangosEditaF.h"
#include "core/data/TModuloDeDatos.h"

TRangosF* RangosF = nullptr;

namespace {
TFormaLista::Nombres NombresRangos() {
    TFormaLista::Nombres n;
    n.Forma = "RangosF";
    n.Caption = QStringLiteral("Rangos de Precios");
    n.Titulo = QStringLiteral("Rangos de Precios");
    n.Vista = "ListaRangos";
    n.BotonNuevo = "BotonRangoNuevo";
    n.CrearEdita = "CrearRangosEdita";
    n.Pagina = "SeleccionaRango";
    n.Permiso = &TContextoSesion::PermisoProductos;
    return n;
}
} // namespace

TRangosF::TRangosF(int productoID, QWidget* parent)
    : TFormaLista(NombresRangos(), parent), productoID_(productoID) {
    // A second name for the base's timer, not a timer of its own.
    CrearRangosEdita = CrearEdita;
    AlmacenaDatos = NuevoTemporizador("AlmacenaDatos");
    connect(AlmacenaDatos, &QTimer::timeout, AlmacenaDatos, &QTimer::stop);
}

TRangosF::~TRangosF() {
    if (RangosF == this)
        RangosF = nullptr;
}

RangosBD TRangosF::Datos() const {
    return RangosBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada());
}

QString TRangosF::TextoFila(const TRangoPrecio& r) {
    return QStringLiteral("<b>") + r.Rango.Texto(6) + QStringLiteral("<br><font color=\"#1E90FF\">$") +
           r.precioVenta.TextoAgrupado(6) + QStringLiteral("</font></b>");
}

void TRangosF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        rangos_ = Datos().Carga(productoID_);
        QVector<TElementoLista> renglones;
        for (int i = 0; i < rangos_.size(); ++i) {
            TElementoLista e;
            e.Texto = TextoFila(rangos_[i]);
            // The first row carries 1, which keeps 0 free to mean a new range in CreaEditor.
            e.Tag = i + 1;
            e.Icono = QStringLiteral("Rangos");
            renglones.append(e);
        }
        LlenaLista(renglones);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(ErrorCarga());
    }
    TerminarHiloProgreso();
}

TFormaEditor* TRangosF::CreaEditor(int id) {
    std::optional<double> rango;
    // Tag 3 opens the quantity in rangos_[2]; an id outside the loaded ranges leaves rango empty
    // and opens a new range.
    if (id > 0 && id <= rangos_.size())
        rango = rangos_[id - 1].Rango.ADouble();
    RangosEditaF = new TRangosEditaF(productoID_, rango);
    return RangosEditaF;
}

void TRangosF::RegistroGuardado(int, bool) {
    // A changed quantity moves the range in the order: read the list anew.
    TemporizadorInicial->start();
}

QString TRangosF::BorraRegistro(int id) {
    // The range is deleted by product and quantity. rangos_ is not shortened, so the tags of the
    // other rows still match, and an ErrorBD is left to the caller.
    if (id > 0 && id <= rangos_.size())
        Datos().Borra(productoID_, rangos_[id - 1].Rango.ADouble());
    return QString();
}
