#pragma once
#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The sign-in frame: server, port, user and password fields, the "Conectar" button and the footer that
// opens the terms. It has no behaviour of its own; the login window wires it.
class TCuadroLogeo : public QFrame {
    Q_OBJECT
public:
    explicit TCuadroLogeo(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* LogoImage;
    QLineEdit* ServidorUsuario;
    QLineEdit* ServidorPuerto;
    QLineEdit* NombreUsuario;
    QLineEdit* ContrasenaUsuario;
    QToolButton* LockImage;
    QPushButton* AuthenticateRectBTN;
    QLabel* AuthenticateLabel;
    QLabel* ExperienceText;
};
