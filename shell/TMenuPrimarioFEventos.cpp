// The main menu's handlers: start, rights, drawer choices, company change and sign-out.
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "core/data/TConsultaBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "core/session/TPermisosMenu.h"
#include "core/session/TVisibilidadMenu.h"
#include "shell/TMenuLateral.h"
#include "shell/TMenuPrimarioF.h"
#include "shell/TRegistroPantallas.h"
#include "ui/Sonido.h"
#include "ui/TFormaBase.h"

namespace {
QString PrimeraMayuscula(const QString& s) {
    return s.left(1).toUpper() + s.mid(1).toLower();
}
} // namespace

void TMenuPrimarioF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    show();
    if (!Sesion())
        return;
    emit Mostrado();
    EtiquetaUsuario->setText("Usuario: " + PrimeraMayuscula(Sesion()->NombreUsuario) +
                             "\nVersión Velantro: " + Sesion()->VersionAplicacion);
    if (!Sesion()->UsuarioID.isEmpty()) {
        BotonSelectorEmpresas->setVisible(ListaEmpresas->count() > 1);
        AjustarPermisosMenuPrincipal();
    }
}

void TMenuPrimarioF::AjustarPermisosMenuPrincipal() {
    if (!Sesion())
        return;
    TContextoSesion& ctx = *Sesion();
    const bool cambiaEmpresa = OpcionVisible(OpcionMenu::BotonSelectorEmpresas);
    if (ctx.EsAdmin != 0) {
        EstableceVisibilidad(TVisibilidadMenu::Administrador(RestauranteSeleccionado(), cambiaEmpresa));
        return;
    }
    // Until the rows say otherwise the user has no rights at all, whatever an earlier user of this run had.
    ctx.LimpiaPermisos();
    EstableceVisibilidad(TVisibilidadMenu::SoloSesion(cambiaEmpresa));
    if (ctx.IDusuario <= 0)
        return;
    try {
        const QVector<TFilaPermiso> filas = TPermisosMenu::Lee(*TablaPermisosMenuPrincipal, ctx.IDusuario);
        if (TPermisosMenu::Aplica(ctx, filas) == 0) {
            Mensajes->BotonUnico();
            Mensajes->Muestra(QStringLiteral("No tiene permisos asignados para operar esta aplicación."));
            return;
        }
    } catch (const ErrorBD& e) {
        ctx.LimpiaPermisos();
        MuestraError(e.mensaje());
        return;
    }
    EstableceVisibilidad(TVisibilidadMenu::Usuario(ctx, cambiaEmpresa));
}

void TMenuPrimarioF::ListaOpcionesMenuLateralItemClick(int indice) {
    if (indice < 0 || indice >= OpcionMenu::Total || TOpcionesMenuLateral::EsEncabezado(indice))
        return;
    if (indice == OpcionMenu::BotonFinalizarSesion) {
        FinalizaSesion();
        return;
    }
    ReproduceSonido("Click.mp3");
    if (Sesion())
        Sesion()->CrearHiloProgreso(QStringLiteral("Cargando Información"));
    indiceRecordado_ = indice;
    MenuLateral->HideMaster();
}

void TMenuPrimarioF::MenuLateralStartShowing() {
    BotonEmpresas->setIcon(QIcon(":/images/LogoMenu2.svg"));
    ReproduceSonido("Deslizar.mp3");
}

void TMenuPrimarioF::MenuLateralHidden() {
    BotonEmpresas->setIcon(QIcon(":/images/LogoMenu1.svg"));
    if (indiceRecordado_ < 0)
        return;
    SeleccionMenuPrincipal->Tag = indiceRecordado_;
    indiceRecordado_ = -1;
    SeleccionMenuPrincipal->start();
}

void TMenuPrimarioF::SeleccionMenuPrincipalTimer() {
    SeleccionMenuPrincipal->stop();
    const int indice = SeleccionMenuPrincipal->Tag;
    if (indice == OpcionMenu::BotonSelectorEmpresas) {
        PaginadorDatos->setCurrentWidget(TabuladorEmpresas);
        if (Sesion())
            Sesion()->TerminarHiloProgreso();
        return;
    }
    const RegistroPantallas::Entrada* e = RegistroPantallas::Busca(indice);
    if (!e || !e->Abre) // a screen its subsystem has not registered: the choice only closed the drawer
        return;
    if (!OpcionPermitida(indice)) {
        if (Sesion())
            Sesion()->TerminarHiloProgreso();
        MuestraError(TFormaBase::MensajeSinPermiso());
        return;
    }
    QWidget* abierta = e->Actual ? e->Actual() : nullptr;
    if (!abierta) {
        if (QWidget* nueva = e->Abre())
            nueva->show();
        return;
    }
    // Hiding and showing again brings the screen to the front with the state it had.
    abierta->hide();
    abierta->show();
    abierta->raise();
    abierta->activateWindow();
}

bool TMenuPrimarioF::OpcionPermitida(int indice) const {
    const TContextoSesion* ctx = Sesion();
    if (!ctx || indice < 0 || indice >= OpcionMenu::Total)
        return false;
    // The same rules that set the drawer, read from the rights as they are now: a screen chosen after
    // the rights changed (or left over from another user) does not open on what the drawer once showed.
    const TVisibilidadOpciones v = ctx->EsAdmin != 0
                                       ? TVisibilidadMenu::Administrador(RestauranteSeleccionado(), true)
                                       : TVisibilidadMenu::Usuario(*ctx, true);
    return v[indice];
}

void TMenuPrimarioF::NombreEmpresaClick() {
    if (ListaEmpresas->count() <= 1)
        return;
    ReproduceSonido("Click.mp3");
    PaginadorDatos->setCurrentWidget(TabuladorEmpresas);
}

void TMenuPrimarioF::ListaEmpresasItemClick(QListWidgetItem* item) {
    if (!item || item->data(RolEmpresaID).toInt() <= 0)
        return;
    ReproduceSonido("Click.mp3");
    if (Sesion())
        Sesion()->CrearHiloProgreso(QStringLiteral("Cambiando de Empresa"));
    SeleccionarEmpresa->Tag = item->data(RolEmpresaID).toInt();
    SeleccionarEmpresa->TagString = item->data(RolNombre).toString();
    SeleccionarEmpresa->TagFloat = item->data(RolRestaurante).toBool() ? 1 : 0;
    SeleccionarEmpresa->start();
}

void TMenuPrimarioF::SeleccionarEmpresaTimer() {
    SeleccionarEmpresa->stop();
    if (!Sesion() || !ModuloDeDatos)
        return;
    TContextoSesion& ctx = *Sesion();
    const int empresaID = SeleccionarEmpresa->Tag;
    const int anterior = ctx.EmpresaIDSeleccionada.toInt();
    // A screen lives inside the company it was opened under: a change of company ends every open screen
    // as signing out does, each asked its own question first, while the company is still the one they
    // worked for. One that keeps its work keeps the company too, and nothing of the change is applied.
    // Choosing the company already selected is no change.
    if (empresaID != anterior) {
        ctx.TerminarHiloProgreso(); // the questions are the screens' own, in front of them
        if (!RegistroPantallas::CierraTodas()) {
            SeleccionaFilaEmpresa(anterior);
            return;
        }
        ctx.CrearHiloProgreso(QStringLiteral("Cambiando de Empresa"));
    }
    TConsultaBD* datos = ModuloDeDatos->DatosEmpresa;
    // The company data is read first: when it cannot be read, the previous company stays selected as a
    // whole (context, title, logo and company data) instead of half of the screen naming the new one.
    try {
        datos->Close();
        datos->SetParam("empresaID", empresaID);
        datos->Open();
    } catch (const ErrorBD& e) {
        SeleccionaFilaEmpresa(anterior);
        try {
            datos->Close();
            datos->SetParam("empresaID", anterior);
            datos->Open();
        } catch (const ErrorBD&) {
        }
        ctx.TerminarHiloProgreso();
        MuestraError(e.mensaje());
        return;
    }
    ctx.EmpresaIDSeleccionada = QString::number(empresaID);
    NombreEmpresa->setText(SeleccionarEmpresa->TagString);
    BotonAreasComida->setVisible(ctx.EsAdmin != 0 && SeleccionarEmpresa->TagFloat != 0);
    MuestraLogotipo(!datos->IsEmpty() && datos->HasField("Logotipo1")
                        ? datos->FieldByName("Logotipo1").AsBytes()
                        : QByteArray());
    PaginadorDatos->setCurrentWidget(TabuladorPrincipal);
    ctx.TerminarHiloProgreso();
}

bool TMenuPrimarioF::FinalizaSesion() {
    ReproduceSonido("Salir.mp3");
    // The next user must never work in a screen opened under this user's rights; a screen whose work
    // would be lost asks first, and its "Cancelar" keeps the session.
    if (!RegistroPantallas::CierraTodas())
        return false;
    emit SesionTerminada();
    close();
    return true;
}

void TMenuPrimarioF::BotonCerrarVentanaClick() {
    if (preguntandoSalida_)
        return;
    preguntandoSalida_ = true;
    ReproduceSonido("Click.mp3");
    const bool sale =
        PreguntaSalir->Muestra(QStringLiteral("¿Desea cerrar la sesión y salir de la aplicación?")) == 100;
    preguntandoSalida_ = false;
    if (sale && FinalizaSesion())
        emit AplicacionTerminada();
}

void TMenuPrimarioF::closeEvent(QCloseEvent* e) {
    // The window system's close (the close box) asks and signs out; the menu's own close() after a
    // sign-out goes through.
    if (e->spontaneous()) {
        e->ignore();
        if (!preguntandoSalida_)
            QTimer::singleShot(0, this, &TMenuPrimarioF::BotonCerrarVentanaClick);
        return;
    }
    QMainWindow::closeEvent(e);
}

void TMenuPrimarioF::MuestraError(const QString& texto) {
    ReproduceSonido("Error.mp3");
    Mensajes->BotonUnico();
    Mensajes->Muestra(texto);
}

void TMenuPrimarioF::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Back) {
        e->accept();
        return;
    }
    QMainWindow::keyReleaseEvent(e);
}

bool TMenuPrimarioF::eventFilter(QObject* o, QEvent* e) {
    if ((o == NombreEmpresa || o == EtiquetaUsuario) && e->type() == QEvent::MouseButtonRelease) {
        NombreEmpresaClick();
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}
