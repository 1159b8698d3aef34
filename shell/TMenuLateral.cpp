/*
 * Runs a sliding panel as a small state machine driven by one position animation. ShowMaster and
 * HideMaster set a moving state and start the slide; the animation's finished signal then turns it
 * into the resting state and announces it. Stopping a slide midway emits no finished signal, so a
 * reversed slide reports only the end it really reaches.
 */
#include "shell/TMenuLateral.h"

#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

int TMenuLateral::DuracionMs = 180;

TMenuLateral::TMenuLateral(QWidget* sobre) : QWidget(sobre), sobre_(sobre) {
    setObjectName("MenuLateral");
    Panel = new QFrame(this);
    Panel->setObjectName("PanelMenuLateral");
    Panel->setAutoFillBackground(true);
    Panel->setStyleSheet("#PanelMenuLateral { background: white; border-right: 1px solid #C5CFDB; }"
                         "#ContenidoOpcionesMenuLateral { background: white; }");
    animacion_ = new QPropertyAnimation(Panel, "pos", this);
    animacion_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animacion_, &QPropertyAnimation::valueChanged, this, [this] { update(); });
    connect(animacion_, &QPropertyAnimation::finished, this, [this] {
        if (estado_ == Abriendo) {
            estado_ = Abierto;
            emit Shown();
        } else if (estado_ == Cerrando) {
            estado_ = Cerrado;
            hide();
            emit Hidden();
        }
    });
    sobre_->installEventFilter(this);
    Acomoda();
    hide();
}

int TMenuLateral::AnchoPanel() const {
    // Four fifths of the width, held between 200 and 320: 300 gives 240, 500 gives 320 and 220
    // gives 200.
    return qMin(320, qMax(200, sobre_->width() * 4 / 5));
}

void TMenuLateral::Acomoda() {
    setGeometry(sobre_->rect());
    Panel->resize(AnchoPanel(), height());
    // During a slide the position belongs to the animation, so only the resting states place the
    // panel.
    if (estado_ == Abierto)
        Panel->move(0, 0);
    else if (estado_ == Cerrado)
        Panel->move(-Panel->width(), 0);
}

void TMenuLateral::ShowMaster() {
    if (EstaAbierto())
        return;
    Acomoda();
    estado_ = Abriendo;
    emit StartShowing();
    show();
    raise();
    animacion_->stop();
    animacion_->setDuration(DuracionMs);
    // Starting from the present position lets a reversed slide continue without a jump.
    animacion_->setStartValue(Panel->pos());
    animacion_->setEndValue(QPoint(0, 0));
    animacion_->start();
}

void TMenuLateral::HideMaster() {
    if (estado_ == Cerrando)
        return;
    if (estado_ == Cerrado) {
        emit Hidden();
        return;
    }
    estado_ = Cerrando;
    emit StartHiding();
    animacion_->stop();
    animacion_->setDuration(DuracionMs);
    animacion_->setStartValue(Panel->pos());
    animacion_->setEndValue(QPoint(-Panel->width(), 0));
    animacion_->start();
}

bool TMenuLateral::eventFilter(QObject* o, QEvent* e) {
    if (o == sobre_ && e->type() == QEvent::Resize)
        Acomoda();
    return QWidget::eventFilter(o, e);
}

void TMenuLateral::paintEvent(QPaintEvent*) {
    // The veil darkens with the drawer's travel, as an alert-style presentation does.
    const int w = qMax(1, Panel->width());
    // Runs from 0 (outside) to 1 (open): a 240 wide panel at x = -60 gives 0.75, an opacity of 82.
    const double avance = double(Panel->x() + w) / w;
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, int(110 * qBound(0.0, avance, 1.0))));
}

void TMenuLateral::mousePressEvent(QMouseEvent* e) {
    if (!Panel->geometry().contains(e->position().toPoint()))
        HideMaster();
    // Accepted inside the panel too, so the press does not reach the page underneath.
    e->accept();
}
