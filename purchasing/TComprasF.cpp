#include "purchasing/TComprasF.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/session/TContextoSesion.h"
#include "purchasing/TComprasModulosDiversosF.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"

TComprasF* ComprasF = nullptr;

namespace {

QMap<int, TComprasF::Abridor>& Abridores() {
    static QMap<int, TComprasF::Abridor> a;
    return a;
}

// Only one purchase editor at a time: a second kind is refused while one is open, naming it.
QWidget* AbreEditor(int tipo, TComprasF* picker) {
    if (ComprasModulosDiversosF) {
        picker->MuestraError(QStringLiteral("Debe cerrar el módulo de: ") +
                             ComprasModulosDiversosF->EtiquetaSubPanelTituloForma->text());
        return nullptr;
    }
    ReproduceSonido("Click.mp3");
    TFormaBase::CrearHiloProgreso(QStringLiteral("Cargando Información"));
    ComprasModulosDiversosF = new TComprasModulosDiversosF(tipo);
    ComprasModulosDiversosF->show();
    return ComprasModulosDiversosF;
}

} // namespace

void TComprasF::RegistraOperacion(int fila, Abridor abre) {
    Abridores()[fila] = std::move(abre);
}

void TComprasF::QuitaOperacion(int fila) {
    Abridores().remove(fila);
}

TComprasF::TComprasF(QWidget* parent)
    : TFormaBase(QStringLiteral("ComprasF"), QStringLiteral("Compras"), parent) {
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Seleccione Operación"));
    BotonAccion->hide();
    TablaTipoOperacion = TListaVista::MenuFijo(QStringLiteral("TablaTipoOperacion"), Contenido());
    ContenidoLayout()->addWidget(TablaTipoOperacion, 1);
    SeleccionMenuPrincipal = NuevoTemporizador("SeleccionMenuPrincipal");
    connect(SeleccionMenuPrincipal, &QTimer::timeout, this, [this] { SeleccionMenuPrincipalTimer(); });
    connect(TablaTipoOperacion, &TListaVista::ItemClick, this,
            [this](int i) { TablaTipoOperacionItemClick(i); });
}

TComprasF::~TComprasF() {
    if (ComprasF == this)
        ComprasF = nullptr;
}

void TComprasF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    TDerechosCompras d;
    if (auto* s = Sesion()) {
        d.EsAdmin = s->EsAdmin == 1;
        d.IDusuario = s->IDusuario;
        d.PermisoOrdenCompra = s->PermisoOrdenCompra;
        d.PermisoRecepcionMercancia = s->PermisoRecepcionMercancia;
        d.PermisoDevolucionMercancia = s->PermisoDevolucionMercancia;
        d.PermisoAjustes = s->PermisoAjustes;
        d.PermisoGastos = s->PermisoGastos;
    }
    filas_ = OperacionesCompras::Filas(d);
    TablaTipoOperacion->BeginUpdate();
    TablaTipoOperacion->Limpia();
    for (const auto& f : filas_) {
        const QString color = f.Seleccionable ? QStringLiteral("#1E90FF") : QStringLiteral("#A0A0A0");
        TablaTipoOperacion->Agrega(QStringLiteral("<b>") + f.Caption +
                                       QStringLiteral("</b><br><font color=\"") + color +
                                       QStringLiteral("\">") + f.Descripcion + QStringLiteral("</font>"),
                                   f.Fila, f.Icono, f.Insignia);
    }
    TablaTipoOperacion->EndUpdate();
}

void TComprasF::TablaTipoOperacionItemClick(int indice) {
    if (indice < 0 || indice >= TablaTipoOperacion->Cuenta())
        return;
    const int fila = TablaTipoOperacion->Elemento(indice).Tag;
    if (fila < 0 || fila >= filas_.size() || !filas_[fila].Seleccionable)
        return;
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
    SeleccionMenuPrincipal->Tag = fila;
    SeleccionMenuPrincipal->start();
}

void TComprasF::SeleccionMenuPrincipalTimer() {
    SeleccionMenuPrincipal->stop();
    const int fila = SeleccionMenuPrincipal->Tag;
    SeleccionMenuPrincipal->Tag = 0;
    if (fila < 0 || fila >= filas_.size() || !filas_[fila].Seleccionable) {
        TerminarHiloProgreso();
        return;
    }
    if (fila <= 3) {
        ultima_ = AbreEditor(fila, this);
        if (!ultima_)
            TerminarHiloProgreso();
        return;
    }
    const auto abre = Abridores().value(fila);
    if (abre) {
        ReproduceSonido("Click.mp3");
        ultima_ = abre();
    } else {
        TerminarHiloProgreso();
    }
}
