/*
 * Builds a sign-in form once, in its constructor, as a vertical stack: a blue title strip, an
 * inset body with the logo, the inputs and the button, and a footer label. The strip and the
 * footer sit in the outer layout, which has no side margins, so they reach both edges; the body
 * has a nested layout with 36 pixels on each side. The widgets are kept in public pointers, and
 * each has an object name equal to its pointer's name. No signal is connected here, so a click
 * starts nothing until another class connects to these widgets.
 */
#include "shell/TCuadroLogeo.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The parent owns the new field, but the caller still has to add it to a layout. The placeholder
// is the field's only caption and disappears as soon as there is text.
QLineEdit* Campo(QWidget* padre, const char* nombre, const QString& aviso) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    e->setPlaceholderText(aviso);
    e->setMinimumHeight(36);
    return e;
}
} // namespace

TCuadroLogeo::TCuadroLogeo(QWidget* parent) : QFrame(parent) {
    setObjectName("VentanaDeLogeo");
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 12);

    Label1 = new QLabel(QStringLiteral("Bienvenido"), this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumHeight(48);
    Label1->setStyleSheet("background: #1E90FF; color: white; font-size: 15px; font-weight: bold;");
    lay->addWidget(Label1);

    auto* cuerpo = new QVBoxLayout;
    cuerpo->setContentsMargins(36, 12, 36, 0);
    cuerpo->setSpacing(10);
    LogoImage = new QLabel(this);
    LogoImage->setObjectName("LogoImage");
    LogoImage->setAlignment(Qt::AlignCenter);
    LogoImage->setPixmap(QIcon(":/images/Logo.svg").pixmap(160, 160));
    cuerpo->addWidget(LogoImage);

    ServidorUsuario = Campo(this, "ServidorUsuario", QStringLiteral("Dirección IP ó Dominio"));
    ServidorPuerto = Campo(this, "ServidorPuerto", QStringLiteral("Puerto"));
    // Five characters are enough for the highest port number, 65535; the limit counts characters,
    // not the value.
    ServidorPuerto->setMaxLength(5);
    ServidorPuerto->setInputMethodHints(Qt::ImhDigitsOnly);
    NombreUsuario = Campo(this, "NombreUsuario", QStringLiteral("Usuario"));
    ContrasenaUsuario = Campo(this, "ContrasenaUsuario", QStringLiteral("Contraseña"));
    ContrasenaUsuario->setEchoMode(QLineEdit::Password);
    // The echo mode masks what is drawn, while these hints speak to the input method: they ask it
    // not to suggest or remember the password.
    ContrasenaUsuario->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText |
                                           Qt::ImhSensitiveData);
    cuerpo->addWidget(ServidorUsuario);
    cuerpo->addWidget(ServidorPuerto);
    cuerpo->addWidget(NombreUsuario);
    auto* filaClave = new QHBoxLayout;
    filaClave->addWidget(ContrasenaUsuario, 1);
    LockImage = new QToolButton(this);
    LockImage->setObjectName("LockImage");
    LockImage->setIcon(QIcon(":/images/Candado.svg"));
    LockImage->setToolTip(QStringLiteral("Mostrar u ocultar la contraseña"));
    filaClave->addWidget(LockImage);
    cuerpo->addLayout(filaClave);
    setTabOrder(ServidorUsuario, ServidorPuerto);
    setTabOrder(ServidorPuerto, NombreUsuario);
    setTabOrder(NombreUsuario, ContrasenaUsuario);

    AuthenticateRectBTN = new QPushButton(this);
    AuthenticateRectBTN->setObjectName("AuthenticateRectBTN");
    AuthenticateRectBTN->setMinimumHeight(44);
    AuthenticateRectBTN->setStyleSheet("QPushButton { background: #1E90FF; border-radius: 6px; } "
                                       "QPushButton:pressed { background: #1873CC; }");
    auto* l = new QHBoxLayout(AuthenticateRectBTN);
    AuthenticateLabel = new QLabel(QStringLiteral("Conectar"), AuthenticateRectBTN);
    AuthenticateLabel->setObjectName("AuthenticateLabel");
    AuthenticateLabel->setAlignment(Qt::AlignCenter);
    AuthenticateLabel->setStyleSheet("color: white; font-weight: bold; font-size: 14px;");
    // Mouse events pass through the caption to the button below it, so a press on the word counts
    // as a press on the button.
    AuthenticateLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(AuthenticateLabel);
    cuerpo->addSpacing(8);
    cuerpo->addWidget(AuthenticateRectBTN);
    // Spare height collects here, which keeps the fields together at the top and the footer at the
    // bottom.
    cuerpo->addStretch(1);
    lay->addLayout(cuerpo, 1);

    ExperienceText = new QLabel(QStringLiteral("Términos y Condiciones"), this);
    ExperienceText->setObjectName("ExperienceText");
    ExperienceText->setAlignment(Qt::AlignCenter);
    ExperienceText->setCursor(Qt::PointingHandCursor);
    ExperienceText->setStyleSheet("color: #555;");
    lay->addWidget(ExperienceText);
}
