#include "ui/TMensajes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

void AjustaDialogoAVentana(QDialog* dialogo) {
    // Wide enough for its title in the window manager's bar, with the bar's buttons beside it.
    QFont titulo = dialogo->font();
    titulo.setBold(true);
    const int anchoTitulo = QFontMetrics(titulo).horizontalAdvance(dialogo->windowTitle()) + 120;
    QWidget* padre = dialogo->parentWidget();
    if (!padre || padre->window()->width() <= 0) {
        dialogo->setMinimumWidth(anchoTitulo);
        return;
    }
    for (QLabel* l : dialogo->findChildren<QLabel*>())
        l->setWordWrap(true);
    const int ancho = padre->window()->width();
    dialogo->setMaximumWidth(ancho);
    dialogo->setMinimumWidth(qMin(anchoTitulo, ancho));
    dialogo->adjustSize();
    // A wrapped text gets the height its lines take at the width it was given; measured before that
    // width was known, a long message would lose its first and last lines.
    if (QLayout* lay = dialogo->layout()) {
        lay->activate();
        bool crecio = false;
        for (QLabel* l : dialogo->findChildren<QLabel*>()) {
            const int alto = l->heightForWidth(l->width());
            if (l->wordWrap() && alto > l->height()) {
                l->setMinimumHeight(alto);
                crecio = true;
            }
        }
        if (crecio) {
            dialogo->adjustSize();
            lay->activate();
        }
    }
    // Placed over the middle of its window every time it opens: left to the window system, a dialog shown
    // again opens where its last one was, moved by the frame.
    const QRect ventana = padre->window()->frameGeometry();
    QPoint esquina = ventana.center() - QPoint(dialogo->width() / 2, dialogo->height() / 2);
    if (QScreen* s = padre->window()->screen()) {
        const QRect disponible = s->availableGeometry();
        esquina.setX(qBound(disponible.left(), esquina.x(),
                            qMax(disponible.left(), disponible.right() - dialogo->width())));
        esquina.setY(qBound(disponible.top(), esquina.y(),
                            qMax(disponible.top(), disponible.bottom() - dialogo->height())));
    }
    dialogo->move(esquina);
}

bool TMensajes::Automatico = false;
int TMensajes::RespuestaAutomatica = 100;
QStringList TMensajes::Historial;

TMensajes::TMensajes(QWidget* parent) : QDialog(parent) {
    setObjectName("Mensajes");
    setWindowTitle(QStringLiteral("Centro de Mensajes"));
    setModal(true);
    botones_ << QStringLiteral("Aceptar");
}

void TMensajes::BotonesPersonalizados(const QStringList& titulos) {
    botones_ = titulos;
}

void TMensajes::BotonUnico() {
    botones_ = QStringList{QStringLiteral("Aceptar")};
}

int TMensajes::Muestra(const QString& contenido) {
    Contenido = contenido;
    return Muestra();
}

void TMensajes::Construye() {
    delete layout();
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    auto* lay = new QVBoxLayout(this);
    auto* instr = new QLabel(Instruccion, this);
    instr->setObjectName("Instruccion");
    QFont f = instr->font();
    f.setBold(true);
    instr->setFont(f);
    auto* cont = new QLabel(Contenido, this);
    cont->setObjectName("Contenido");
    cont->setWordWrap(true);
    lay->addWidget(instr);
    lay->addWidget(cont);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    for (int i = 0; i < botones_.size(); ++i) {
        auto* b = new QPushButton(botones_[i], this);
        b->setObjectName(QStringLiteral("Boton%1").arg(100 + i));
        const int id = 100 + i;
        connect(b, &QPushButton::clicked, this, [this, id] {
            ultimo_ = id;
            done(id);
        });
        fila->addWidget(b);
    }
    lay->addLayout(fila);
    if (!Pie.isEmpty()) {
        auto* pie = new QLabel(Pie, this);
        pie->setObjectName("Pie");
        pie->setStyleSheet("color: gray; font-size: 10px;");
        lay->addWidget(pie);
    }
    AjustaDialogoAVentana(this);
}

int TMensajes::Muestra() {
    Historial << Contenido;
    if (Automatico) {
        ultimo_ = RespuestaAutomatica;
    } else {
        Construye();
        ultimo_ = 0;
        exec();
    }
    emit DialogButtonClick(ultimo_);
    return ultimo_;
}
