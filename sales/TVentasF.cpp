#include "sales/TVentasF.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/session/TContextoSesion.h"
#include "sales/TPuntoVentaF.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"

TVentasF* VentasF = nullptr;

namespace {

QMap<int, TVentasF::Abridor>& Abridores() {
    static QMap<int, TVentasF::Abridor> a;
    return a;
}

} // namespace

void TVentasF::RegistraOperacion(int fila, Abridor abre) {
    Abridores()[fila] = std::move(abre);
}

void TVentasF::QuitaOperacion(int fila) {
    Abridores().remove(fila);
}

TVentasF::TVentasF(QWidget* parent)
    : TFormaBase(QStringLiteral("VentasF"), QStringLiteral("Ventas"), parent) {
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Seleccione Operación"));
    BotonAccion->hide();
    TablaTipoOperacion = TListaVista::MenuFijo(QStringLiteral("TablaTipoOperacion"), Contenido());
    TablaTipoOperacion->hide();
    ContenidoLayout()->addWidget(TablaTipoOperacion, 1);
    SeleccionMenuPrincipal = NuevoTemporizador("SeleccionMenuPrincipal");
    connect(SeleccionMenuPrincipal, &QTimer::timeout, this, [this] { SeleccionMenuPrincipalTimer(); });
    connect(TablaTipoOperacion, &TListaVista::ItemClick, this,
            [this](int i) { TablaTipoOperacionItemClick(i); });
    // The sale window is this subsystem's own row.
    if (!Abridores().contains(1))
        RegistraOperacion(1, [] {
            auto* v = new TPuntoVentaF(1);
            v->show();
            return static_cast<QWidget*>(v);
        });
}

TVentasF::~TVentasF() {
    if (VentasF == this)
        VentasF = nullptr;
}

void TVentasF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    TDerechosVentas d;
    if (auto* s = Sesion()) {
        d.EsAdmin = s->EsAdmin == 1;
        d.PermisoCotizar = s->PermisoCotizar;
        d.PermisoRemisionar = s->PermisoRemisionar;
        d.PermisoPuntoVenta = s->PermisoPuntoVenta;
        d.PermisoComandero = s->PermisoComandero;
    }
    d.Restaurante = TPuntoVentaF::ControlRestaurantes && TPuntoVentaF::ControlRestaurantes();
    filas_ = OperacionesVentas::Filas(d);
    TablaTipoOperacion->BeginUpdate();
    TablaTipoOperacion->Limpia();
    for (const auto& f : filas_) {
        if (!f.Visible)
            continue;
        const QString color = f.Seleccionable ? QStringLiteral("#1E90FF") : QStringLiteral("#A0A0A0");
        TablaTipoOperacion->Agrega(QStringLiteral("<b>") + f.Caption +
                                       QStringLiteral("</b><br><font color=\"") + color +
                                       QStringLiteral("\">") + f.Descripcion + QStringLiteral("</font>"),
                                   f.Fila, f.Icono, f.Insignia);
    }
    TablaTipoOperacion->EndUpdate();
    TablaTipoOperacion->show();
}

void TVentasF::TablaTipoOperacionItemClick(int indice) {
    if (indice < 0 || indice >= TablaTipoOperacion->Cuenta())
        return;
    const int fila = TablaTipoOperacion->Elemento(indice).Tag;
    if (fila < 0 || fila >= filas_.size() || !filas_[fila].Seleccionable)
        return;
    ReproduceSonido("Click.mp3");
    SeleccionMenuPrincipal->Tag = fila;
    SeleccionMenuPrincipal->start();
}

void TVentasF::SeleccionMenuPrincipalTimer() {
    SeleccionMenuPrincipal->stop();
    const auto abre = Abridores().value(SeleccionMenuPrincipal->Tag);
    if (abre)
        ultima_ = abre();
    SeleccionMenuPrincipal->Tag = 0;
}
