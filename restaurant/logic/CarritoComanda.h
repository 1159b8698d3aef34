#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include "core/rules/TDinero.h"

// A component of a kit dish as the dish detail offers it: the waiter may untick the ones that are not
// base components, and the kitchen is told which were removed.
struct TIngredienteComanda {
    int Posicion = 0;
    QString Clave;
    QString Nombre;
    double Cantidad = 1; // of the component in one dish
    bool Base = false;   // a base component cannot be removed
    bool Conservado = true;
};

// One line of the section being composed.
struct TLineaComanda {
    int ProductoID = 0;
    QString Nombre;
    int Cantidad = 1;
    int Comensal = 1;
    QString Descripcion = QStringLiteral("Nota: "); // "Nota: " + the note
    TDinero PrecioUnitario;                         // shown only; orders store no prices
    QByteArray Foto;
    QVector<TIngredienteComanda> Ingredientes;
    int Extra = 0; // 0 a dish

    QString Caption() const { return QString::number(Cantidad) + QLatin1Char(' ') + Nombre; }
    TDinero Importe() const { return PrecioUnitario * Cantidad; }
    // The note as stored: the description after its first six characters, trimmed.
    QString NotaGuardada() const;
    // The note the change-note dialog opens with: after "Nota: ", or the whole description without it.
    QString NotaEditable() const;
    // "2,3": the positions of the components left ticked, empty for a dish without components.
    QString IngredientesConservados() const;
    QStringList IngredientesQuitados() const;
};

// The section being composed for one table: lines kept together by diner in the order diners were
// first used, each diner's lines in their order of entry. A diner's group stays after its last line
// goes. Nothing here is stored.
class TCarritoComanda {
public:
    static constexpr int CantidadMaxima = 99999;
    static constexpr int ComensalMaximo = 50;

    const QVector<TLineaComanda>& Lineas() const { return lineas_; }
    const QVector<int>& Comensales() const { return comensales_; } // the diner groups in order
    int Cuenta() const { return lineas_.size(); }
    bool Vacio() const { return lineas_.isEmpty(); }

    // Inserts the line after the last line of its diner (at the end for a diner without lines);
    // quantity and diner are kept within their bounds. Answers the line's index.
    int Agrega(TLineaComanda linea);
    void Mas(int i);
    void Menos(int i); // only while the quantity is above 1
    void CambiaNota(int i, const QString& nota);
    void Quita(int i); // extras that follow a dish go with it
    void Limpia();     // lines and groups
    TDinero Total() const;
    QString TextoTotal() const { return QStringLiteral("Total= ") + Total().Moneda(); }

private:
    QVector<TLineaComanda> lineas_;
    QVector<int> comensales_;
};
