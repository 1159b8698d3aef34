#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// A task dialog of the sale-type windows (sales, purchases), "Centro de Mensajes": an instruction, custom
// buttons numbered from 100, radio choices numbered from 200 (the result is -1 while none is chosen) or a
// number input. It opens without blocking and tells the pressed button through DialogButtonClick.
class TDialogoVenta : public QDialog {
    Q_OBJECT
public:
    TDialogoVenta(const QString& nombre, const QString& instruccion, const QStringList& botones,
                  QWidget* parent = nullptr);

    // Replaces the radio choices (an empty list removes them all).
    void Opciones(const QStringList& textos);
    QStringList TextosOpciones() const { return opciones_; }
    int RadioButton() const; // -1 while none is chosen
    void EstableceRadio(int resultado);
    // A decimal input, named as the screen calls it.
    QLineEdit* Entrada(const QString& nombre);
    void EstablecePie(const QString& pie);

    void Muestra();
    void Pulsa(int boton);

signals:
    void DialogButtonClick(int boton);

private:
    QVBoxLayout* cuerpo_;
    QLabel* pie_;
    QButtonGroup* radios_ = nullptr;
    QStringList opciones_;
    QLineEdit* entrada_ = nullptr;
};
