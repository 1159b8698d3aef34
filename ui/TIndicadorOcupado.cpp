#include "ui/TIndicadorOcupado.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/data/TConexionBD.h"

QPointer<TIndicadorOcupado> TIndicadorOcupado::actual_;

namespace {
bool EsEntradaDelUsuario(QEvent::Type t) {
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}
} // namespace

TIndicadorOcupado::TIndicadorOcupado(QWidget* ventana) : QWidget(ventana) {
    setObjectName("IndicadorOcupado");
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);

    auto* tarjeta = new QWidget(this);
    tarjeta->setObjectName("TarjetaOcupado");
    tarjeta->setStyleSheet("#TarjetaOcupado { background: white; border-radius: 8px; }");
    tarjeta->setFixedWidth(280);
    auto* l = new QVBoxLayout(tarjeta);
    l->setContentsMargins(18, 16, 18, 16);
    Etiqueta = new QLabel(tarjeta);
    Etiqueta->setObjectName("EtiquetaOcupado");
    Etiqueta->setAlignment(Qt::AlignCenter);
    Etiqueta->setWordWrap(true);
    QFont f = Etiqueta->font();
    f.setBold(true);
    Etiqueta->setFont(f);
    Barra = new QProgressBar(tarjeta);
    Barra->setObjectName("BarraOcupado");
    Barra->setRange(0, 0); // no known end: the bar runs
    Barra->setTextVisible(false);
    Barra->setFixedHeight(8);
    l->addWidget(Etiqueta);
    l->addWidget(Barra);
    auto* centro = new QVBoxLayout(this);
    centro->addStretch(1);
    centro->addWidget(tarjeta, 0, Qt::AlignHCenter);
    centro->addStretch(1);

    vigia_ = new QTimer(this);
    vigia_->setInterval(500);
    connect(vigia_, &QTimer::timeout, this, &TIndicadorOcupado::Vigila);
}

QWidget* TIndicadorOcupado::VentanaActiva() {
    if (QWidget* w = QApplication::activeWindow(); w && !qobject_cast<QDialog*>(w))
        return w;
    // A dialog that has just been answered (the finish question before a store) is still the active
    // window until the event loop runs again: the wait belongs to the window that opened it.
    if (QWidget* w = QApplication::activeWindow(); w && w->parentWidget() && !w->isVisible())
        return w->parentWidget()->window();
    if (QWidget* w = QApplication::focusWidget(); w && !qobject_cast<QDialog*>(w->window()))
        return w->window();
    QWidget* ultima = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QDialog*>(w) && w->windowType() != Qt::Popup &&
            w->windowType() != Qt::ToolTip)
            ultima = w;
    return ultima;
}

void TIndicadorOcupado::Cubre(QWidget* ventana) {
    if (parentWidget() != ventana) {
        parentWidget()->removeEventFilter(this);
        setParent(ventana);
    }
    ventana->installEventFilter(this); // follows the window's size
    setGeometry(ventana->rect());
}

void TIndicadorOcupado::Muestra(const QString& texto, QWidget* ventana) {
    if (!ventana || !ventana->isVisible())
        ventana = VentanaActiva();
    if (!ventana)
        return;
    if (!actual_)
        actual_ = new TIndicadorOcupado(ventana);
    TIndicadorOcupado* i = actual_;
    if (!i->isVisible() || i->retirando_) {
        QWidget* f = QApplication::focusWidget();
        i->foco_ = f && f != i && f->window() == ventana ? f : nullptr;
    }
    i->Cubre(ventana);
    ++i->turno_;
    i->retirando_ = false;
    i->Etiqueta->setText(texto);
    i->solicitudesAlMostrar_ = i->solicitudesVistas_ = TConexionBD::Solicitudes();
    i->vueltasSinSolicitud_ = 0;
    i->vigia_->start();
    qApp->removeEventFilter(i);
    qApp->installEventFilter(i);
    i->show();
    i->raise();
    i->setFocus();
    i->repaint();
}

void TIndicadorOcupado::Retira() {
    vigia_->stop();
    retirando_ = false;
    qApp->removeEventFilter(this);
    hide();
    if (foco_ && foco_->window() == parentWidget())
        foco_->setFocus();
    foco_ = nullptr;
}

void TIndicadorOcupado::Oculta() {
    TIndicadorOcupado* i = actual_;
    if (!i || !i->isVisible() || i->retirando_)
        return;
    if (TConexionBD::Solicitudes() == i->solicitudesAlMostrar_) {
        i->Retira(); // nothing blocked the event loop: no input can be waiting
        return;
    }
    // Input given while a request blocked is waiting in the window system's queue. It is delivered in
    // the event loop's next pass, after the events posted before it: the veil goes two posts later.
    i->retirando_ = true;
    const int turno = i->turno_;
    QMetaObject::invokeMethod(
        i,
        [i, turno] {
            QMetaObject::invokeMethod(
                i,
                [i, turno] {
                    if (turno == i->turno_ && i->retirando_)
                        i->Retira();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TIndicadorOcupado::VigilaConexion() {
    static bool propio = false; // shown for the wait, not by a screen
    TConexionBD::FijaAvisoEspera([](bool esperando) {
        if (esperando) {
            if (!Visible() || (actual_ && actual_->retirando_)) {
                Muestra(QStringLiteral("Esperando respuesta del servidor"));
                propio = Visible();
            }
        } else if (propio) {
            propio = false;
            Oculta();
        }
    });
}

bool TIndicadorOcupado::Visible() {
    return actual_ && actual_->isVisible();
}

QString TIndicadorOcupado::Texto() {
    return Visible() ? actual_->Etiqueta->text() : QString();
}

void TIndicadorOcupado::Vigila() {
    const quint64 n = TConexionBD::Solicitudes();
    if (n != solicitudesVistas_) {
        solicitudesVistas_ = n;
        vueltasSinSolicitud_ = 0;
        return;
    }
    if (++vueltasSinSolicitud_ >= 3)
        Retira();
}

bool TIndicadorOcupado::eventFilter(QObject* o, QEvent* e) {
    QWidget* ventana = parentWidget();
    if (o == ventana && e->type() == QEvent::Resize) {
        setGeometry(ventana->rect());
        return false;
    }
    if (!isVisible() || !EsEntradaDelUsuario(e->type()))
        return false;
    // Only the widgets of the covered window are kept from input (the window itself still tracks the
    // mouse, or its buttons would stay half pressed); a message shown meanwhile stays usable.
    auto* w = o->isWidgetType() ? static_cast<QWidget*>(o) : nullptr;
    return w && w->window() == ventana;
}

void TIndicadorOcupado::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 110));
}
