#pragma once
#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QLabel;
class QLineEdit;

// A task dialog of the line tree: a title, an instruction, optional radio choices (results from 200
// on) or a text input, a footer, and the buttons "Aceptar" (100) and "Cancelar" (101). It opens without
// blocking and tells the pressed button through DialogButtonClick; the screen reads the choice then.
class TDialogoTarea : public QDialog {
    Q_OBJECT
public:
    TDialogoTarea(const QString& nombre, const QString& titulo, const QString& instruccion,
                  QWidget* parent = nullptr);

    // Radio choices, numbered 200, 201, ... in order.
    void Opciones(const QStringList& textos);
    // A text input of up to `largo` characters.
    void Entrada(int largo);

    int RadioButton() const; // the chosen result, 0 when none
    void EstableceRadio(int resultado);
    QString Texto() const;
    void EstableceTexto(const QString& t);
    void EstablecePie(const QString& pie);
    int Tag = 0;

    // Shows it (window-modal, without a nested event loop).
    void Muestra();
    // What a press of a button does; the buttons call it.
    void Pulsa(int boton);

signals:
    void DialogButtonClick(int boton);

private:
    QLabel* pie_;
    QButtonGroup* radios_ = nullptr;
    QLineEdit* entrada_ = nullptr;
    class QVBoxLayout* cuerpo_;
};
