/*
 * Keeps the lines of the section being composed, grouped by diner, and derives their note and
 * ingredient texts. The order of the vector carries meaning: a diner's lines stand together, and
 * lines with a nonzero Extra belong to the dish above them.
 */
#include "restaurant/logic/CarritoComanda.h"

#include <QStringList>

// Cuts by length without looking for the prefix: "Nota: sin sal" gives "sin sal".
QString TLineaComanda::NotaGuardada() const {
    return Descripcion.size() < 6 ? QString() : Descripcion.mid(6).trimmed();
}

QString TLineaComanda::NotaEditable() const {
    const int p = Descripcion.indexOf(QStringLiteral("Nota:"));
    if (p < 0)
        return Descripcion;
    return Descripcion.mid(p + 5).trimmed();
}

QString TLineaComanda::IngredientesConservados() const {
    QStringList p;
    for (const TIngredienteComanda& i : Ingredientes)
        if (i.Conservado)
            p << QString::number(i.Posicion);
    return p.join(QLatin1Char(','));
}

QStringList TLineaComanda::IngredientesQuitados() const {
    QStringList r;
    for (const TIngredienteComanda& i : Ingredientes)
        if (!i.Conservado && !i.Base)
            r << i.Nombre;
    return r;
}

int TCarritoComanda::Agrega(TLineaComanda l) {
    l.Cantidad = qBound(1, l.Cantidad, CantidadMaxima);
    l.Comensal = qBound(1, l.Comensal, ComensalMaximo);
    if (!comensales_.contains(l.Comensal))
        comensales_ << l.Comensal;
    // With diners 1, 1, 2, a new line for diner 1 finds 1 here and goes in at index 2, ahead of
    // diner 2.
    int ultimo = -1;
    for (int i = 0; i < lineas_.size(); ++i)
        if (lineas_[i].Comensal == l.Comensal)
            ultimo = i;
    // After the diner's last line and the extras that hang from it.
    int pos = ultimo < 0 ? lineas_.size() : ultimo + 1;
    while (ultimo >= 0 && pos < lineas_.size() && lineas_[pos].Extra != 0 &&
           lineas_[pos].Comensal == l.Comensal)
        ++pos;
    lineas_.insert(pos, l);
    return pos;
}

void TCarritoComanda::Mas(int i) {
    if (i >= 0 && i < lineas_.size())
        ++lineas_[i].Cantidad;
}

void TCarritoComanda::Menos(int i) {
    if (i >= 0 && i < lineas_.size() && lineas_[i].Cantidad > 1)
        --lineas_[i].Cantidad;
}

// Writes the prefix back because NotaGuardada drops six characters whatever they are.
void TCarritoComanda::CambiaNota(int i, const QString& nota) {
    if (i >= 0 && i < lineas_.size())
        lineas_[i].Descripcion = QStringLiteral("Nota: ") + nota;
}

void TCarritoComanda::Quita(int i) {
    if (i < 0 || i >= lineas_.size())
        return;
    // Read before the removal, after which `i` names the next line. Following extras slide into
    // `i` one by one, so it never advances; removing an extra takes that line alone.
    const bool plato = lineas_[i].Extra == 0;
    lineas_.removeAt(i);
    while (plato && i < lineas_.size() && lineas_[i].Extra != 0)
        lineas_.removeAt(i);
}

void TCarritoComanda::Limpia() {
    lineas_.clear();
    comensales_.clear();
}

TDinero TCarritoComanda::Total() const {
    TDinero t;
    for (const TLineaComanda& l : lineas_)
        t += l.Importe();
    return t;
}
