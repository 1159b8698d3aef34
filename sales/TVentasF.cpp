/*
 * Lists the sales screens for the user in session and opens the chosen one. The constructor
 * registers the sale window as row 1 unless that row already has an opener, FilasDelUsuario turns
 * the session's rights into rows, and Abre runs the row's opener and keeps the window in ultima_.
 */
#include "sales/TVentasF.h"

#include "core/session/TContextoSesion.h"
#include "sales/TPuntoVentaF.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"

TVentasF* VentasF = nullptr;

TVentasF::TVentasF(QWidget* parent)
    : TFormaOperaciones(QStringLiteral("VentasF"), QStringLiteral("Ventas"), parent) {
    // Shown once its rows are known.
    TablaTipoOperacion->hide();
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

void TVentasF::AlElegir() {
    ReproduceSonido("Click.mp3");
}

void TVentasF::Abre(int fila) {
    // A row without an opener yields an empty function: nothing opens and ultima_ keeps its value.
    if (const Abridor abre = Abridores().value(fila))
        ultima_ = abre();
}

QVector<TFilaOperacion> TVentasF::FilasDelUsuario() const {
    TDerechosVentas d;
    if (auto* s = Sesion()) {
        d.EsAdmin = s->EsAdmin == 1;
        d.PermisoCotizar = s->PermisoCotizar;
        d.PermisoRemisionar = s->PermisoRemisionar;
        d.PermisoPuntoVenta = s->PermisoPuntoVenta;
        d.PermisoComandero = s->PermisoComandero;
    }
    // The hook is tested before the call because it may not have been set.
    d.Restaurante = TPuntoVentaF::ControlRestaurantes && TPuntoVentaF::ControlRestaurantes();
    return OperacionesVentas::Filas(d);
}
