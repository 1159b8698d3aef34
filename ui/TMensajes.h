#pragma once
#include <QDialog>
#include <QString>
#include <QVector>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;

// A dialog no wider than the window it belongs to: its texts wrap instead (the kiosk and quote windows
// are a phone's width); wide enough for its whole title, and placed over the middle of that window.
void AjustaDialogoAVentana(QDialog* dialogo);

// Each screen's message dialog "Centro de Mensajes": an instruction, a content text, a footer and its
// buttons: "Aceptar" (id 100) unless the screen sets custom buttons, which are numbered from 100.
class TMensajes : public QDialog {
    Q_OBJECT
public:
    explicit TMensajes(QWidget* parent = nullptr);

    QString Instruccion = QStringLiteral("Instrucciones");
    QString Contenido;
    QString Pie;

    // Replaces the buttons with these captions, ids 100, 101, ... in order.
    void BotonesPersonalizados(const QStringList& titulos);
    void BotonUnico(); // back to a single "Aceptar" (100)

    // Shows the dialog modally and answers the id of the pressed button (100 for "Aceptar").
    // Under tests, TMensajes::Automatico makes it return at once (see below).
    int Muestra();
    int Muestra(const QString& contenido);

    int UltimoBoton() const { return ultimo_; }
    QStringList Botones() const { return botones_; }

    // Tests set this to answer dialogs without showing them; every shown text is kept in Historial.
    static bool Automatico;
    static int RespuestaAutomatica;
    static QStringList Historial;

signals:
    void DialogButtonClick(int id);

private:
    void Construye();
    QStringList botones_;
    int ultimo_ = 0;
};
