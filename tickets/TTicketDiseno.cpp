/*
 * Lays a ticket out from top to bottom on a roll of fixed width and variable length. The same
 * walk, Recorre, runs twice: Mide finds the amount column's width and the paper height, then
 * Dibuja repeats the walk with that width and collects the drawing operations. Each row helper
 * measures its text, adds an operation at cursor_ and, where it owns the row, moves the cursor
 * down. ultimoAlto_ carries the height of the last text measured through MideLinea or
 * MideEnvuelto, which the closing block uses as its blank line.
 */
#include "tickets/TTicketDiseno.h"

#include <algorithm>
#include <cmath>

#include "core/rules/Textos.h"

namespace {
const QColor Cafe(0xA5, 0x2A, 0x2A);
const QColor Negro(Qt::black);
} // namespace

TTicketDiseno::TTicketDiseno(const TTicketEntorno& entorno, TTicketMedidor& medidor)
    : entorno_(entorno), medidor_(medidor) {}

// Converts millimetres to points, 72 to the inch: a roll of 80 mm is about 226.8 points wide.
double TTicketDiseno::AnchoPagina(int milimetros) {
    return milimetros * 72.0 / 25.4;
}

// Month names are fixed here, so the text does not depend on the system's language. An invalid
// date has month 0, which qBound turns into 1 to keep the index inside the table.
QString TTicketDiseno::FormatoFecha(const QDateTime& fecha) {
    static const char* meses[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                  "jul", "ago", "sep", "oct", "nov", "dic"};
    const QDate d = fecha.date();
    const QTime t = fecha.time();
    return QStringLiteral("%1/%2/%3 %4")
        .arg(d.day(), 2, 10, QChar('0'))
        .arg(QLatin1String(meses[qBound(1, d.month(), 12) - 1]))
        .arg(d.year(), 4, 10, QChar('0'))
        .arg(t.toString(QStringLiteral("HH:mm:ss")));
}

double TTicketDiseno::TamanoImpreso(int tamano, bool en96) {
    if (!en96)
        return tamano;
    // Rounds down to whole points: 10 gives 7.5 and prints at 7, while 0 counts as 12 and prints
    // at 9.
    return std::floor((tamano == 0 ? 12 : tamano) * 72.0 / 96.0);
}

double TTicketDiseno::Mide(const TTicketDatos& datos, double& anchoImporte) {
    // The amount column is measured on the very text the detail lines print.
    const TTicketEstilo detalle{TamanoImpreso(entorno_.TamanoFuenteDatosDetalle, datos.TamanosEn96), false};
    // Group and subtotal rows are left out because their text does not go in the amount column.
    double mayor = 0;
    for (const auto& l : datos.Lineas)
        if (l.Tipo == TTicketLinea::Detalle)
            mayor = std::max(mayor, medidor_.Linea(detalle, l.Importe).width());
    // Five points more than the widest amount, so 40 gives 45. The drawing pass must receive this
    // same value, or descriptions would wrap differently from what was measured.
    anchoImporte = mayor + 5;
    return Recorre(datos, Modo::Mide, anchoImporte);
}

TTicketDocumento TTicketDiseno::Dibuja(const TTicketDatos& datos, double alto, double anchoImporte) {
    TTicketDocumento doc;
    // Recorre comes first because it sets W_ and fills operaciones_, both read below. The height
    // is stored as given; FinDibujo tells where the drawing really ended.
    doc.FinDibujo = Recorre(datos, Modo::Dibuja, anchoImporte);
    doc.Ancho = W_;
    doc.Alto = alto;
    doc.AnchoImporte = anchoImporte;
    doc.Titulo = datos.NombreDocumento + QLatin1Char(' ') + datos.Folio;
    doc.Operaciones = operaciones_;
    return doc;
}

TTicketDocumento TTicketDiseno::Compone(const TTicketDatos& datos) {
    double a = 0;
    // Measuring has to come first: it fills the amount width as well as the height that Dibuja
    // takes.
    const double alto = Mide(datos, a);
    return Dibuja(datos, alto, a);
}

// Shared by both passes so that their row heights agree; Agrega discards the operations while
// measuring. The passes differ only in the logo band and in the closing block. A change to a row's
// spacing therefore belongs in this walk or its helpers, not in one pass.
double TTicketDiseno::Recorre(const TTicketDatos& d, Modo modo, double anchoImporte) {
    modo_ = modo;
    // All the state of the walk is reset, so one object can measure and then draw without
    // leftovers.
    operaciones_.clear();
    W_ = AnchoPagina(entorno_.AnchoImpresionMM);
    // The description column: the page without the amount column and five margins.
    D_ = W_ - anchoImporte - 5 * Margen;
    cursor_ = 0;
    ultimoAlto_ = 0;
    const bool en96 = d.TamanosEn96;
    const double fEmpresa = TamanoImpreso(entorno_.TamanoFuenteDatosEmpresa, en96);
    const TTicketEstilo cabecera{TamanoImpreso(entorno_.TamanoFuenteCabecera, en96), false};
    const TTicketEstilo detalle{TamanoImpreso(entorno_.TamanoFuenteDatosDetalle, en96), false};
    const TTicketEstilo detalleNegrita{detalle.Tamano, true};
    const TTicketEstilo cierre{TamanoImpreso(entorno_.TamanoFuentePiePagina, en96), true};

    // The measuring pass keeps the logo band whenever the switch is on (unless the document leaves no
    // band without a logo); the drawing pass draws (and advances) only when a logo is stored.
    const bool hayLogotipo = !entorno_.Logotipo2.isEmpty();
    if (d.ImprimeLogotipo && (hayLogotipo || (modo == Modo::Mide && d.BandaLogotipoSinImagen))) {
        TTicketOperacion o;
        o.Tipo = TTicketOperacion::OpImagen;
        o.Bloque = QStringLiteral("Logotipo");
        // The image starts 5 points down and ends exactly at the bottom of the band.
        o.Rect = QRectF(0, 5, W_, AltoLogotipo - 5);
        o.Imagen = entorno_.Logotipo2;
        Agrega(o);
        cursor_ += AltoLogotipo;
    }

    if (d.BloqueEmpresa) {
        const QString b = QStringLiteral("Empresa");
        const TTicketEstilo regular{fEmpresa, false};
        FilaEnvuelta(b, entorno_.NombreEmpresaLargo, 0, {fEmpresa, true}, Qt::AlignHCenter, Negro);
        FilaEnvuelta(b, entorno_.CalleDomicilio + ' ' + entorno_.NumeroExterior, 0, regular, Qt::AlignHCenter,
                     Negro);
        FilaEnvuelta(b, entorno_.Municipio + ' ' + entorno_.Estado, 0, regular, Qt::AlignHCenter, Negro);
        if (!entorno_.Telefono.trimmed().isEmpty())
            FilaEnvuelta(b, entorno_.Telefono, 0, regular, Qt::AlignHCenter, Negro);
        if (d.ImprimeEmail && !entorno_.Email.trimmed().isEmpty())
            FilaEnvuelta(b, entorno_.Email.toLower().trimmed(), 0, regular, Qt::AlignHCenter, Negro);
        if (!d.Adicional.trimmed().isEmpty())
            FilaEnvuelta(b, CapitalizaTexto(d.Adicional.trimmed()), 0, regular, Qt::AlignHCenter, Negro);
        // The rule closes the company block; a ticket without one starts with its date line.
        Separador();
    }

    const QString bc = QStringLiteral("Cabecera");
    FilaEnvuelta(bc, QStringLiteral("Fecha: ") + FormatoFecha(entorno_.Fecha), Margen, cabecera,
                 Qt::AlignLeft, Negro);
    for (const auto& f : d.FilasCabecera)
        FilaEnvuelta(bc, f, Margen, cabecera, Qt::AlignLeft, Negro);
    FilaEnvuelta(bc, d.Titulo, Margen, cabecera, Qt::AlignLeft, Negro);
    if (d.ParteSiempre || !d.NombreParte.trimmed().isEmpty())
        FilaEnvuelta(bc, d.EtiquetaParte + CapitalizaTexto(d.NombreParte.trimmed()), Margen, cabecera,
                     Qt::AlignLeft, Negro);
    FilaEnvuelta(
        bc, d.EtiquetaUsuario + entorno_.NombreDeUsuario + " (" + QString::number(entorno_.IDusuario) + ")",
        Margen, cabecera, Qt::AlignLeft, Negro);
    if (!d.Observaciones.trimmed().isEmpty())
        FilaEnvuelta(bc, d.EtiquetaObservaciones + CapitalizaTexto(d.Observaciones.trimmed()), Margen,
                     cabecera, Qt::AlignLeft, Negro);

    Separador();
    // Separador leaves the cursor where it was, so this gap is what keeps the next row off the
    // rule.
    cursor_ += 10;

    if (!d.ColumnaProducto.isEmpty())
        Columnas(d, detalleNegrita);

    // Counts only detail lines, since n++ is reached in that case alone. Headings and subtotals do
    // not disturb the alternation: two lines before a heading are brown and black, and the first
    // one after it is brown again.
    int n = 0;
    for (const auto& l : d.Lineas) {
        switch (l.Tipo) {
        case TTicketLinea::Detalle:
            LineaDetalle(l.Descripcion, l.Importe, detalle,
                         d.LineasAlternadas && n++ % 2 == 0 ? Cafe : Negro);
            break;
        case TTicketLinea::Grupo:
            FilaEnvuelta(QStringLiteral("Detalle"), l.Descripcion, Margen, detalleNegrita, Qt::AlignLeft,
                         Negro, 1);
            break;
        case TTicketLinea::Subtotal:
            FilaTotal(QStringLiteral("Detalle"), l.Descripcion, detalle);
            break;
        }
    }
    for (const auto& t : d.Totales)
        FilaTotal(QStringLiteral("Totales"), t, detalle);
    for (int i = 0; i < d.FilasPosteriores.size(); ++i) {
        FilaTotal(QStringLiteral("Posteriores"), d.FilasPosteriores[i], detalle);
        // value() answers 0 for an index without an entry, so most rows need none.
        cursor_ += d.HolguraPosterior.value(i);
    }

    if (!d.Pie.trimmed().isEmpty())
        FilaEnvuelta(QStringLiteral("Pie"), CapitalizaTexto(d.Pie.trimmed()), Margen, detalle,
                     Qt::AlignHCenter, Negro, 1);

    // Room for the code is reserved only when there is data for it, whatever EspacioQR says.
    const double espacioQR = d.DatosQR.isEmpty() ? 0 : d.EspacioQR;
    // The measuring pass stops here and adds the closing block by sum. With the cursor at 300, a
    // last height of 9, a closing line of 10, the default margins and no QR code, it answers 300 +
    // 12 + 10 = 322; drawing ends at 320 and leaves 2 points of paper. ultimoAlto_ is read before
    // MideLinea, which overwrites it.
    if (modo == Modo::Mide) {
        // Blank line (last height + 1), separator, and the paper left under the closing row.
        const double margen = d.MargenInferior >= 0 ? d.MargenInferior : ultimoAlto_ + 1 + d.HolguraCierre;
        return cursor_ + margen + espacioQR + MideLinea(cierre, d.LineaCierre).height();
    }

    // The same blank line, last height plus 1, that the measuring pass counts when MargenInferior
    // is negative.
    cursor_ += ultimoAlto_ + 1;
    Separador();
    FilaEnvuelta(QStringLiteral("Cierre"), d.LineaCierre, Margen, cierre, Qt::AlignHCenter, Negro);

    // The cursor moves by the whole reserved band, even if a narrow page makes the square smaller,
    // so the drawn length matches the measured one. A band thinner than two margins gives a side
    // of 0 rather than a negative one.
    if (!d.DatosQR.isEmpty()) {
        // A square as wide as the page allows within the reserved band, centred.
        const double lado = std::max(0.0, std::min(W_ - 2 * Margen, espacioQR - 2 * Margen));
        TTicketOperacion o;
        o.Tipo = TTicketOperacion::OpCodigoQR;
        o.Bloque = QStringLiteral("QR");
        o.Rect = QRectF((W_ - lado) / 2, cursor_ + Margen, lado, lado);
        o.Texto = d.DatosQR;
        Agrega(o);
        cursor_ += espacioQR;
    }
    return cursor_;
}

// Measures the text wrapped to the width left of x0's right side, places its box at the cursor and
// moves down by the box's height plus avance.
void TTicketDiseno::FilaEnvuelta(const QString& bloque, const QString& texto, double x0,
                                 const TTicketEstilo& estilo, Qt::Alignment alineacion, const QColor& color,
                                 double avance) {
    // The box ends at the page edge (not x0 + W), so an indented row never runs off the paper.
    const double ancho = W_ - x0;
    const QSizeF r = MideEnvuelto(estilo, texto, ancho, alineacion);
    TTicketOperacion o;
    o.Tipo = TTicketOperacion::OpTextoEnvuelto;
    o.Bloque = bloque;
    o.Rect = QRectF(x0, cursor_, ancho, r.height());
    o.Texto = texto;
    o.Estilo = estilo;
    o.Color = color;
    o.Alineacion = alineacion;
    Agrega(o);
    cursor_ += r.height() + avance;
}

void TTicketDiseno::Columnas(const TTicketDatos& d, const TTicketEstilo& negrita) {
    // The product head runs from the margin to a margin's gap before the amount head. On a narrow roll
    // or with a large font it wraps at its blanks, and when one word is still too wide both heads
    // shrink until it fits, so the heads never run together.
    const QString b = QStringLiteral("Columnas");
    TTicketEstilo estilo = negrita;
    // Asks medidor_ directly, as this trial measurement is not a printed row and should leave
    // ultimoAlto_ alone.
    const double libre = W_ - 2 * Margen - medidor_.Linea(estilo, d.ColumnaImporte).width() - Margen;
    const QSizeF s = MideLinea(estilo, d.ColumnaProducto);
    if (s.width() <= libre) {
        TTicketOperacion o;
        o.Bloque = b;
        o.Rect = QRectF(QPointF(Margen, cursor_), s);
        o.Texto = d.ColumnaProducto;
        o.Estilo = estilo;
        Agrega(o);
        ImporteDerecho(b, d.ColumnaImporte, estilo, Negro);
        cursor_ += s.height() + d.SeparacionColumnas;
        return;
    }
    double espacio = 0;
    QSizeF producto;
    // The free width is worked out again at each size, because the amount head shrinks too. Steps
    // of half a point end when the text fits or the size reaches 4, so the loop finishes even on a
    // page too narrow for any size.
    for (;;) {
        espacio = W_ - 2 * Margen - medidor_.Linea(estilo, d.ColumnaImporte).width() - Margen;
        producto = MideEnvuelto(estilo, d.ColumnaProducto, espacio, Qt::AlignLeft);
        if (producto.width() <= espacio || estilo.Tamano <= 4)
            break;
        estilo.Tamano -= 0.5;
    }
    TTicketOperacion o;
    o.Tipo = TTicketOperacion::OpTextoEnvuelto;
    o.Bloque = b;
    // The width left can be negative on a very narrow page, hence the floor of 0.
    o.Rect = QRectF(Margen, cursor_, std::max(0.0, espacio), producto.height());
    o.Texto = d.ColumnaProducto;
    o.Estilo = estilo;
    Agrega(o);
    ImporteDerecho(b, d.ColumnaImporte, estilo, Negro);
    // ImporteDerecho has just stored the amount head's height, so the wrapped head's height is put
    // back.
    ultimoAlto_ = producto.height();
    cursor_ += producto.height() + d.SeparacionColumnas;
}

// Breaks only the words wider than the column, which wrapping at blanks could not fit. If four
// letters fit, ABCDEFGHIJ becomes the pieces ABCD, EFGH and IJ.
QString TTicketDiseno::PartePalabras(const QString& texto, const TTicketEstilo& estilo, double ancho) {
    // Empty parts are kept, so joining with a blank restores repeated blanks as they were.
    const QStringList palabras = texto.split(QLatin1Char(' '));
    QStringList r;
    bool cambio = false;
    for (const QString& p : palabras) {
        if (p.isEmpty() || medidor_.Linea(estilo, p).width() <= ancho) {
            r << p;
            continue;
        }
        // A zero-width space is a break point the wrapping honours and nobody sees.
        QString partida, tramo;
        for (const QChar c : p) {
            // A piece takes at least one character, even one wider than the column, so no empty
            // pieces are made.
            if (!tramo.isEmpty() && medidor_.Linea(estilo, tramo + c).width() > ancho) {
                partida += tramo + QChar(0x200B);
                tramo.clear();
            }
            tramo += c;
        }
        r << partida + tramo;
        cambio = true;
    }
    return cambio ? r.join(QLatin1Char(' ')) : texto;
}

// Puts the text's right edge one margin from the page edge. The cursor stays put, which lets an
// amount share the row with its description; the caller moves down.
void TTicketDiseno::ImporteDerecho(const QString& bloque, const QString& texto, const TTicketEstilo& estilo,
                                   const QColor& color) {
    const QSizeF s = MideLinea(estilo, texto);
    TTicketOperacion o;
    o.Bloque = bloque;
    o.Rect = QRectF(QPointF(W_ - Margen - s.width(), cursor_), s);
    o.Texto = texto;
    o.Estilo = estilo;
    o.Color = color;
    Agrega(o);
}

void TTicketDiseno::Separador() {
    TTicketOperacion o;
    o.Tipo = TTicketOperacion::OpLinea;
    o.Bloque = QStringLiteral("Separador");
    o.Trazo = QLineF(2, cursor_, W_ - 2, cursor_);
    Agrega(o);
}

// The amount is placed at the same cursor as the description, so it sits beside the first line
// when that wraps. The row's height comes from the description alone.
void TTicketDiseno::LineaDetalle(const QString& descripcion, const QString& importe,
                                 const TTicketEstilo& estilo, const QColor& color) {
    const QString texto = PartePalabras(descripcion, estilo, D_);
    const QSizeF r = MideEnvuelto(estilo, texto, D_, Qt::AlignLeft);
    TTicketOperacion o;
    o.Tipo = TTicketOperacion::OpTextoEnvuelto;
    o.Bloque = QStringLiteral("Detalle");
    // Widened when the measured text exceeds the column, so the box is never narrower than its
    // text.
    o.Rect = QRectF(Margen, cursor_, std::max(D_, r.width()), r.height());
    o.Texto = texto;
    o.Estilo = estilo;
    o.Color = color;
    Agrega(o);
    ImporteDerecho(o.Bloque, importe, estilo, color);
    cursor_ += r.height() + 1;
}

// Prints a row against the right margin: on one line if it fits between the margins, otherwise
// wrapped. Either way 2 points are left under it.
void TTicketDiseno::FilaTotal(const QString& bloque, const QString& texto, const TTicketEstilo& estilo) {
    const double alto = MideEnvuelto(estilo, texto, W_, Qt::AlignRight).height();
    if (medidor_.Linea(estilo, texto).width() <= W_ - 2 * Margen) {
        ImporteDerecho(bloque, texto, estilo, Negro);
        cursor_ += alto + 2;
        return;
    }
    // Wider than the paper: wrapped and right-aligned between the margins instead of running off the
    // left edge.
    const double ancho = W_ - 2 * Margen;
    const QSizeF r = MideEnvuelto(estilo, texto, ancho, Qt::AlignRight);
    TTicketOperacion o;
    o.Tipo = TTicketOperacion::OpTextoEnvuelto;
    o.Bloque = bloque;
    o.Rect = QRectF(Margen, cursor_, ancho, r.height());
    o.Texto = texto;
    o.Estilo = estilo;
    o.Alineacion = Qt::AlignRight;
    Agrega(o);
    cursor_ += r.height() + 2;
}

// Measuring through this method or MideEnvuelto also records the height in ultimoAlto_, so the
// order of the calls matters: the last one decides the blank line before the closing text.
QSizeF TTicketDiseno::MideLinea(const TTicketEstilo& estilo, const QString& texto) {
    const QSizeF s = medidor_.Linea(estilo, texto);
    ultimoAlto_ = s.height();
    return s;
}

QSizeF TTicketDiseno::MideEnvuelto(const TTicketEstilo& estilo, const QString& texto, double ancho,
                                   Qt::Alignment a) {
    const QSizeF s = medidor_.Envuelto(estilo, texto, ancho, a);
    ultimoAlto_ = s.height();
    return s;
}

// The one place where the passes part for every row: callers add operations without asking which
// pass is running.
void TTicketDiseno::Agrega(const TTicketOperacion& o) {
    if (modo_ == Modo::Dibuja)
        operaciones_.append(o);
}
