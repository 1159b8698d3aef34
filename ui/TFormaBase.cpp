#include "ui/TFormaBase.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMoveEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/TDocumentoIncierto.h"
#include "core/session/TContextoSesion.h"
#include "ui/Sonido.h"
#include "ui/TIndicadorOcupado.h"
#include "ui/TListaVista.h"

TFormaBase::TFormaBase(const QString& nombre, const QString& titulo, QWidget* parent) : QWidget(parent) {
    setObjectName(nombre);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titulo);
    resize(420, 748);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    PanelTituloForma = new QFrame(this);
    PanelTituloForma->setObjectName("PanelTituloForma");
    PanelTituloForma->setFixedHeight(48);
    PanelTituloForma->setStyleSheet(
        "#PanelTituloForma { background: #1E90FF; } QLabel, QToolButton { color: white; }");
    auto* barra = new QHBoxLayout(PanelTituloForma);
    barra->setContentsMargins(6, 0, 6, 0);
    BotonAnterior = new QToolButton(PanelTituloForma);
    BotonAnterior->setObjectName("BotonAnterior");
    BotonAnterior->setText(QStringLiteral("‹"));
    BotonAnterior->setIcon(IconoRecurso(QStringLiteral("Atras")));
    BotonAnterior->setIconSize(QSize(32, 32));
    BotonAnterior->setAutoRaise(true);
    BotonAnterior->setToolTip(QStringLiteral("Regresar"));
    EtiquetaSubPanelTituloForma = new QLabel(titulo, PanelTituloForma);
    EtiquetaSubPanelTituloForma->setObjectName("EtiquetaSubPanelTituloForma");
    EtiquetaSubPanelTituloForma->setAlignment(Qt::AlignCenter);
    QFont f = EtiquetaSubPanelTituloForma->font();
    f.setPointSize(13);
    f.setBold(true);
    EtiquetaSubPanelTituloForma->setFont(f);
    BotonAccion = new QToolButton(PanelTituloForma);
    BotonAccion->setObjectName("BotonAccion");
    BotonAccion->setAutoRaise(true);
    BotonAccion->setIconSize(QSize(32, 32));
    barra->addWidget(BotonAnterior);
    barra->addWidget(EtiquetaSubPanelTituloForma, 1);
    barra->addWidget(BotonAccion);
    lay->addWidget(PanelTituloForma);

    contenido_ = new QWidget(this);
    contenido_->setObjectName("Contenido");
    contenidoLayout_ = new QVBoxLayout(contenido_);
    contenidoLayout_->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(contenido_, 1);

    Mensajes = new TMensajes(this);
    if (Sesion())
        Mensajes->Pie = Sesion()->PieMensaje;

    connect(BotonAnterior, &QToolButton::clicked, this, [this] { BotonAnteriorClick(); });
    connect(BotonAccion, &QToolButton::clicked, this, [this] { BotonAccionClick(); });

    TemporizadorInicial = NuevoTemporizador("TemporizadorInicial");
    connect(TemporizadorInicial, &QTimer::timeout, this, [this] { TemporizadorInicialTimer(); });
    TemporizadorInicial->start();
}

TTemporizador* TFormaBase::NuevoTemporizador(const QString& nombre, int ms) {
    return new TTemporizador(this, nombre, ms);
}

void TFormaBase::MuestraError(const QString& texto) {
    ReproduceSonido("Error.mp3");
    MuestraMensaje(texto);
}

void TFormaBase::MuestraMensaje(const QString& texto) {
    Mensajes->BotonUnico();
    Mensajes->Muestra(texto);
}

void TFormaBase::CrearHiloProgreso(const QString& texto) {
    TIndicadorOcupado::Muestra(texto, window());
}

void TFormaBase::TerminarHiloProgreso() {
    TIndicadorOcupado::Oculta();
}

bool TFormaBase::TieneDerecho(bool permiso) {
    return Sesion() && (Sesion()->EsAdmin == 1 || permiso);
}

bool TFormaBase::PermiteAccion(bool permiso) {
    if (TieneDerecho(permiso))
        return true;
    MuestraError(MensajeSinPermiso());
    return false;
}

QString TFormaBase::MensajeSinPermiso() {
    return QStringLiteral("No tiene permiso para realizar esta operación.");
}

int TFormaBase::EmpresaSeleccionada() {
    return Sesion() ? Sesion()->EmpresaIDSeleccionada.toInt() : 0;
}

int TFormaBase::UsuarioActual() {
    return Sesion() ? Sesion()->IDusuario : 0;
}

void TFormaBase::BotonAnteriorClick() {
    ReproduceSonido("Regresar.mp3");
    close();
}

void TFormaBase::keyReleaseEvent(QKeyEvent* e) {
    // The hardware back key of a handheld, and Escape on a desktop keyboard.
    if (e->key() == Qt::Key_Back || e->key() == Qt::Key_Escape) {
        e->accept();
        BotonAnteriorClick();
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void TFormaBase::VigilaIncierto(TLiquidacionDocumento& documento, std::function<void()> liquida) {
    vigilados_.append({&documento, std::move(liquida)});
}

bool TFormaBase::HayIncierto() const {
    for (const TVigilado& v : vigilados_)
        if (v.Documento->Pendiente())
            return true;
    return false;
}

bool TFormaBase::LiquidaSalida() {
    if (liquidandoSalida_)
        return false;
    liquidandoSalida_ = true;
    bool sale = true;
    for (int i = 0; sale && i < vigilados_.size(); ++i) {
        TLiquidacionDocumento& documento = *vigilados_[i].Documento;
        if (!documento.Pendiente())
            continue;
        TConexionBD* conexion = ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr;
        if (conexion) {
            // A screen's own settling is asked first without settling, so it runs only once the server
            // answers; without one, the look-up settles the document itself.
            const TDesenlaceIncierto d =
                vigilados_[i].Liquida ? documento.Consulta(*conexion) : documento.Liquida(*conexion);
            if (d.estado != TDesenlaceIncierto::Estado::SigueIncierta) {
                if (vigilados_[i].Liquida)
                    vigilados_[i].Liquida();
                else if (d.estado == TDesenlaceIncierto::Estado::Guardada)
                    MuestraMensaje(d.Mensaje);
                if (d.estado == TDesenlaceIncierto::Estado::NoGuardada && !documento.Pendiente())
                    MuestraMensaje(TLiquidacionDocumento::MensajeNoGuardada(documento.Clase()));
            }
        }
        if (!documento.Pendiente())
            continue;
        if (!preguntaIncierta_) {
            preguntaIncierta_ = new TMensajes(this);
            preguntaIncierta_->setObjectName("PreguntaIncierta");
            preguntaIncierta_->Instruccion = QStringLiteral("Sin respuesta del servidor");
            preguntaIncierta_->BotonesPersonalizados({QStringLiteral("Salir"), QStringLiteral("Cancelar")});
            preguntaIncierta_->Pie = Mensajes->Pie;
        }
        ReproduceSonido("Error.mp3");
        if (preguntaIncierta_->Muestra(TLiquidacionDocumento::PreguntaSalida(documento.Clase())) == 100)
            documento.Olvida(); // the user lets it go, told to check it
        else
            sale = false;
    }
    liquidandoSalida_ = false;
    return sale;
}

void TFormaBase::BotonCerrarVentanaClick() {
    if (preguntandoSalida_)
        return;
    preguntandoSalida_ = true;
    const bool sale = LiquidaSalida() && ConfirmaSalida();
    preguntandoSalida_ = false;
    if (!sale)
        return;
    ReproduceSonido("Regresar.mp3");
    close();
}

void TFormaBase::closeEvent(QCloseEvent* e) {
    // Only the window system's close (the close box) arrives spontaneous: the screen's own close() and a
    // sign-out have asked already.
    if (e->spontaneous()) {
        e->ignore();
        // The question runs after the close event, not inside it: a dialog's event loop within the
        // window's closing would leave the window half closed.
        if (!preguntandoSalida_)
            QTimer::singleShot(0, this, &TFormaBase::BotonCerrarVentanaClick);
        return;
    }
    // A back path's close() while a store is unknown: settled first, outside the close for the same
    // reason, and closed after if the screen may go.
    if (HayIncierto()) {
        e->ignore();
        if (!liquidandoSalida_)
            QTimer::singleShot(0, this, [this] {
                if (LiquidaSalida())
                    close();
            });
        return;
    }
    QWidget::closeEvent(e);
}

void TFormaBase::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (e->spontaneous())
        return;
    // A screen that opens, or is brought back, is the one the user works in next: in front of the
    // window that opened it, which it hands the user back to when it goes.
    QWidget* activa = QApplication::activeWindow();
    // A message or question that was open stands for the window it belongs to.
    while (activa && qobject_cast<QDialog*>(activa) && activa->parentWidget())
        activa = activa->parentWidget()->window();
    if (activa && activa->window() != window())
        abridor_ = activa->window();
    raise();
    activateWindow();
    if (!isWindow())
        return;
    // The window manager places the window and adds its frame once it is mapped, after this event: the
    // placement it chose is checked when it arrives (a move from the window system shortly after the
    // show) and at the next pass of the event loop, whichever comes, and the window is brought within
    // the screen's available area, frame included.
    colocando_ = true;
    activadaAlMostrar_ = isActiveWindow();
    QTimer::singleShot(0, this, [this] { AjustaAPantalla(); });
    QTimer::singleShot(500, this, [this] { colocando_ = false; });
}

void TFormaBase::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        activadaAlMostrar_ = true;
}

void TFormaBase::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // A picker, a keypad or a viewer that the user closes hands the user back to the window that opened
    // it; left to the window manager, another of the program's windows may come up in front instead.
    // A screen closed while the user works elsewhere (a sign-out closing every screen) moves nothing.
    // (By now the window system may have taken the activation away already: no active window counts.)
    QWidget* activa = QApplication::activeWindow();
    if (e->spontaneous() || !isWindow() || (activa && activa != this))
        return;
    QWidget* a = abridor_;
    if (a && a->isVisible() && !a->isMinimized()) {
        a->raise();
        a->activateWindow();
    }
}

void TFormaBase::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (!colocando_ || !e->spontaneous())
        return;
    AjustaAPantalla();
    // The activation asked for when the window was shown reached the window manager before the window
    // was mapped, and a manager may drop it: now that it placed the window it is asked again, when this
    // window never became the active one and the user is still where it was opened from (no other
    // window or dialog has come up meanwhile).
    QWidget* activa = QApplication::activeWindow();
    if (!activadaAlMostrar_ && !QApplication::activeModalWidget() && (!activa || activa == abridor_)) {
        activadaAlMostrar_ = true;
        raise();
        activateWindow();
    }
}

void TFormaBase::AjustaAPantalla() {
    QScreen* s = screen();
    if (!s || !isWindow() || !isVisible() || isMaximized() || isFullScreen())
        return;
    const QRect disponible = s->availableGeometry();
    const QRect marco = frameGeometry();
    const int bordes = marco.height() - height();
    if (marco.height() > disponible.height())
        resize(width(), qMax(minimumHeight(), disponible.height() - bordes));
    const QRect ahora = frameGeometry();
    // As far down and right as the window manager put it, as long as all of it stays on the screen.
    const int y = qMax(disponible.top(), qMin(ahora.top(), disponible.bottom() + 1 - ahora.height()));
    const int x = qMax(disponible.left(), qMin(ahora.left(), disponible.right() + 1 - ahora.width()));
    if (x != ahora.left() || y != ahora.top())
        move(x, y);
}
