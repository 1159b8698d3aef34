/*
 * Shows the purchase operations the user may choose and opens the chosen one. Rows 0 to 3 lead to
 * the single purchase editor, and later rows to the opener registered for them. AlElegir puts up
 * the progress notice, so the paths in Abre that open nothing have to end it.
 */
#include "purchasing/TComprasF.h"

#include <QLabel>

#include "core/session/TContextoSesion.h"
#include "purchasing/TComprasModulosDiversosF.h"
#include "ui/Sonido.h"

TComprasF* ComprasF = nullptr;

TComprasF::TComprasF(QWidget* parent)
    : TFormaOperaciones(QStringLiteral("ComprasF"), QStringLiteral("Compras"), parent) {}

TComprasF::~TComprasF() {
    if (ComprasF == this)
        ComprasF = nullptr;
}

void TComprasF::AlElegir() {
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
}

void TComprasF::Abre(int fila) {
    if (!Elegible(fila)) {
        TerminarHiloProgreso();
        return;
    }
    if (fila <= 3) {
        ultima_ = AbreEditor(fila);
        if (!ultima_)
            TerminarHiloProgreso();
        return;
    }
    // An unregistered row yields an empty opener, which is tested before it is called.
    const Abridor abre = Abridores().value(fila);
    if (abre) {
        ReproduceSonido("Click.mp3");
        ultima_ = abre();
    } else {
        TerminarHiloProgreso();
    }
}

QVector<TFilaOperacion> TComprasF::FilasDelUsuario() const {
    // Without a session the rights keep the defaults of TDerechosCompras.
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
    return OperacionesCompras::Filas(d);
}

// Only one purchase editor at a time: a second kind is refused while one is open, naming it.
QWidget* TComprasF::AbreEditor(int tipo) {
    // The global pointer doubles as the "already open" mark; the editor's destructor clears it.
    if (ComprasModulosDiversosF) {
        MuestraError(QStringLiteral("Debe cerrar el módulo de: ") +
                     ComprasModulosDiversosF->EtiquetaSubPanelTituloForma->text());
        return nullptr;
    }
    ReproduceSonido("Click.mp3");
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
    ComprasModulosDiversosF = new TComprasModulosDiversosF(tipo);
    ComprasModulosDiversosF->show();
    return ComprasModulosDiversosF;
}
