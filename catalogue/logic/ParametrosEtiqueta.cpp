/*
 * Keeps the label settings in memory and on the device in step, and turns the product editor's
 * texts into a label file. The constructor loads Ajustes, ValoresAlAbrir fills the rows from it,
 * and each edit goes through an Elige method or CambiaNumero, which update Ajustes before storing
 * the value. Genera then works from Ajustes alone, calling Textos first. TextoCodificado carries
 * over from one generation to the next, while Simbolo is reset each time.
 */
#include "catalogue/logic/ParametrosEtiqueta.h"

#include <cmath>

#include "core/session/TContextoSesion.h"

TParametrosEtiqueta::TParametrosEtiqueta() : Ajustes(TAjustesEtiqueta::Lee()) {}

QString TParametrosEtiqueta::Numero(double v) {
    // Fifteen significant digits hide the binary tail of a double: 0.1 stays "0.1", where 17
    // digits would show 0.10000000000000001.
    return QString::number(v, 'g', 15);
}

QString TParametrosEtiqueta::Entero(const QString& valor) {
    return QString::number(static_cast<long long>(std::trunc(valor.trimmed().toDouble())));
}

const QStringList& TParametrosEtiqueta::Rotaciones() {
    static const QStringList r{QStringLiteral("0 Grados"), QStringLiteral("90 Grados"),
                               QStringLiteral("180 Grados"), QStringLiteral("270 Grados")};
    return r;
}

const QStringList& TParametrosEtiqueta::Campos() {
    static const QStringList c{QStringLiteral("Clave"), QStringLiteral("Código de Barra")};
    return c;
}

QStringList TParametrosEtiqueta::ValoresAlAbrir(const QString& existencia) {
    const TAjustesEtiqueta& a = Ajustes;
    auto entero = [](double v) { return QString::number(static_cast<long long>(std::trunc(v))); };
    // The order must follow the Fila enum from FCampo to FPrecioVenta, since a value's position is
    // its row.
    QStringList r{a.TipoCampo,
                  a.Simbologia,
                  entero(a.RotacionCB),
                  entero(a.BordeCB),
                  entero(a.EspaciadoCB),
                  Numero(a.EscalaCB),
                  Numero(a.AlturaCB),
                  Numero(a.AnchuraCB),
                  Numero(a.TamanoLetraCB),
                  Numero(a.PrecioVentaCB)};
    // One copy per whole unit in stock; none for a stock of zero or less.
    const double stock = existencia.trimmed().toDouble();
    if (stock <= 0) {
        CopiasCB = 0;
        r << QStringLiteral("0");
    } else {
        // The row receives the stock text unchanged while CopiasCB takes its whole part:
        // "12.500000" is returned and 12 copies are set.
        CopiasCB = std::trunc(stock);
        r << existencia;
    }
    return r;
}

void TParametrosEtiqueta::EligeCampo(const QString& campo) {
    Ajustes.TipoCampo = campo.trimmed();
    Sesion()->EscribeTexto(QStringLiteral("TipoCampoCB"), Ajustes.TipoCampo);
    Sesion()->GuardaPreferencias();
}

void TParametrosEtiqueta::EligeSimbologia(const QString& nombre) {
    Ajustes.Simbologia = nombre.trimmed();
    Sesion()->EscribeTexto(QStringLiteral("SimbologiaCB"), Ajustes.Simbologia);
    Sesion()->GuardaPreferencias();
}

void TParametrosEtiqueta::EligeRotacion(double grados) {
    Ajustes.RotacionCB = grados;
    TAjustesEtiqueta::EscribeNumero(QStringLiteral("RotacionCB"), grados);
}

bool TParametrosEtiqueta::CambiaNumero(int fila, double valor) {
    // NaN compares false with everything, so the negative test alone would let it through.
    if (valor < 0 || std::isnan(valor))
        return false;
    struct TCampo {
        const char* clave;
        double TAjustesEtiqueta::*campo;
    };
    // One entry per row from FBorde to FPrecioVenta in enum order, because the index is fila -
    // FBorde: FAltura is 6 and FBorde 3, which gives entry 3, AlturaCB.
    static const TCampo campos[] = {
        {"BordeCB", &TAjustesEtiqueta::BordeCB},
        {"EspaciadoCB", &TAjustesEtiqueta::EspaciadoCB},
        {"EscalaCB", &TAjustesEtiqueta::EscalaCB},
        {"AlturaCB", &TAjustesEtiqueta::AlturaCB},
        {"AnchuraCB", &TAjustesEtiqueta::AnchuraCB},
        {"TamanoLetraCB", &TAjustesEtiqueta::TamanoLetraCB},
        {"PrecioVentaCB", &TAjustesEtiqueta::PrecioVentaCB},
    };
    // Handled before the range test, which would reject this row as it has no entry in the table.
    if (fila == FCopias) {
        CopiasCB = std::trunc(valor);
        return true;
    }
    if (fila < FBorde || fila > FPrecioVenta)
        return false;
    const TCampo& c = campos[fila - FBorde];
    Ajustes.*c.campo = valor;
    TAjustesEtiqueta::EscribeNumero(QString::fromLatin1(c.clave), valor);
    return true;
}

bool TParametrosEtiqueta::Textos(const TProductoEtiqueta& p, TTextosEtiqueta& t) {
    // Any TipoCampo other than "Clave" selects the barcode. TextoCodificado is updated before the
    // price is checked, so it can change even when the answer is false.
    const QString texto = (Ajustes.TipoCampo == QLatin1String("Clave") ? p.Clave : p.CodigoBarra).trimmed();
    if (!texto.isEmpty())
        TextoCodificado = texto;
    // Levels 1 to 5 print "Precio 1" to "Precio 5"; any other level names no price row and fails.
    const int nivel = static_cast<int>(std::trunc(Ajustes.PrecioVentaCB));
    if (nivel < 1 || nivel > p.Precios.size())
        return false;
    bool ok = false;
    const double precio = p.Precios[nivel - 1].trimmed().toDouble(&ok);
    if (!ok)
        return false;
    t = TTextosEtiqueta{TextoCodificado, p.Descripcion, precio};
    return true;
}

bool TParametrosEtiqueta::Genera(const QString& ruta, const TProductoEtiqueta& p) {
    // Cleared first, so an early return does not leave the symbol of an earlier product.
    Simbolo = QImage();
    TTextosEtiqueta t;
    if (!Textos(p, t))
        return false;
    Simbolo = EtiquetaCodigoBarra::Simbolo(t.Codigo, Ajustes);
    if (Simbolo.isNull())
        return false;
    // When only this step fails, Simbolo stays set, which tells it apart from the failures above.
    return EtiquetaCodigoBarra::Genera(ruta, t, Ajustes);
}
