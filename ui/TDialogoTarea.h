#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

// The task dialog of the screens: a title ("Centro de Mensajes"), an instruction, custom buttons numbered
// from 100, optional radio choices numbered from 200 and an optional input (a text of limited length, or
// a decimal number), and the footer. It opens without blocking and tells the pressed button through
// DialogButtonClick; the screen reads the choice or the input then.
class TDialogoTarea : public QDialog {
    Q_OBJECT
public:
    // The buttons "Aceptar" (100) and "Cancelar" (101) under a title of the screen's.
    TDialogoTarea(const QString& nombre, const QString& titulo, const QString& instruccion,
                  QWidget* parent = nullptr);
    // "Centro de Mensajes" with the screen's own buttons.
    TDialogoTarea(const QString& nombre, const QString& instruccion, const QStringList& botones,
                  QWidget* parent = nullptr);

    // Replaces the radio choices (an empty list removes them all); numbered 200, 201, ... in order.
    void Opciones(const QStringList& textos);
    QStringList TextosOpciones() const { return opciones_; }
    int RadioButton() const;            // the chosen result, -1 while none is chosen
    void EstableceRadio(int resultado); // -1 (or any result without a radio): none chosen
    // A text input of up to `largo` characters.
    QLineEdit* Entrada(int largo);
    // A decimal input (a dot between units and decimals), named as the screen calls it.
    QLineEdit* Entrada(const QString& nombre);
    // A text input of several lines, up to `largo` characters (instead of the one-line input).
    QPlainTextEdit* EntradaMultilinea(int largo);
    QString Texto() const;
    void EstableceTexto(const QString& t);
    void EstablecePie(const QString& pie);
    int Tag = 0;

    // Shows it (window-modal, without a nested event loop), the input focused and selected.
    void Muestra();
    // What a press of a button does; the buttons call it.
    void Pulsa(int boton);

signals:
    void DialogButtonClick(int boton);

private:
    QLineEdit* NuevaEntrada();
    QVBoxLayout* cuerpo_;
    QLabel* pie_;
    QButtonGroup* radios_ = nullptr;
    QStringList opciones_;
    QLineEdit* entrada_ = nullptr;
    QPlainTextEdit* multilinea_ = nullptr;
};
