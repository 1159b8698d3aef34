/*
 * Turns the rows of a viewer query into groups, display rows and running sums in a single pass,
 * then titles the groups once their totals are complete. Each row is tied to the group open at
 * that moment, so the rows have to arrive sorted by kind, as the statement from
 * TSentenciasVisor::Resultados sorts them. Credito and Contado gather only the sales notes and end
 * up in that group's title.
 */
#include "core/rules/TResultadosVisor.h"

#include "core/data/ErrorBD.h"
#include "core/data/TConexionBD.h"
#include "core/rules/Redondeo.h"
#include "core/rules/TDocumentosVisor.h"

namespace {

// Finds a column by name regardless of case and takes the first match. Throwing here keeps a
// misspelt or absent column from being read as a row of blank values.
int Indice(const TResultadoBD& r, const char* nombre) {
    for (int i = 0; i < r.Columnas.size(); ++i)
        if (r.Columnas[i].compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
            return i;
    throw ErrorBD(ErrorBD::Sentencia, QStringLiteral("Falta la columna ") + QLatin1String(nombre));
}

// "1,234.50": the amount without the currency sign.
QString Importe(const TDinero& v) {
    return v.TextoAgrupado(2);
}

} // namespace

void TResultadosVisor::Llena(int categoria, const TResultadoBD& r) {
    // The previous result is cleared before the columns are looked up, so an ErrorBD from Indice
    // leaves the lists empty, not filled with old rows.
    Grupos.clear();
    Filas.clear();
    Credito = Contado = 0;
    const int cTipo = Indice(r, "TipoDocumento"), cFolio = Indice(r, "Folio"),
              cNombre = Indice(r, "NombreCliente"), cObs = Indice(r, "Observaciones"),
              cTotal = Indice(r, "Total"), cCancelado = Indice(r, "Cancelado"),
              cPlazo = Indice(r, "plazoPago"), cPac = Indice(r, "PacUUID"), cCliente = Indice(r, "cliente");
    // Payables get their one group before the loop, because the loop opens none for them and still
    // calls Grupos.last(). Without rows there is no group at all.
    if (categoria == CategoriasVisor::CxP && !r.Filas.isEmpty())
        Grupos.append({0, 0, 0, QString()});
    int ultimoTipo = -1;
    for (const auto& f : r.Filas) {
        const int tipo = f.value(cTipo).toInt();
        // A group opens when the kind differs from the row before. Kinds 0, 0, 1 give two groups,
        // but 0, 1, 0 would give three. The ID is the group's index in Grupos.
        if (categoria != CategoriasVisor::CxP && (Grupos.isEmpty() || tipo != ultimoTipo)) {
            Grupos.append({int(Grupos.size()), tipo, 0, QString()});
            ultimoTipo = tipo;
        }
        const bool cancelada = f.value(cCancelado).toInt() == 1;
        const TDinero total = TDinero::DeVariant(f.value(cTotal));
        const QString pac = f.value(cPac).toString();
        const bool esRemision = categoria == CategoriasVisor::Ventas && tipo == 1;
        // The conditional picks which of the two sums receives the amount: a payment term above 0
        // days is credit, anything else cash. With notes of 100 at 30 days, 50 at 0 days and a
        // cancelled one of 30, Credito is 100, Contado 50 and the group total 150, while Filas
        // still gets three rows.
        if (esRemision && !cancelada)
            (f.value(cPlazo).toInt() > 0 ? Credito : Contado) += total;

        Fila x;
        x.Folio = f.value(cFolio).toLongLong();
        x.Tipo = QString::number(tipo);
        x.Parte = f.value(cNombre).toString();
        x.Cancelada = cancelada;
        x.Total = total;
        x.Grupo = Grupos.last().ID;
        const QString observaciones = f.value(cObs).toString();
        // The bold tag opened here is closed by whichever branch below appends the total.
        x.Texto = "<b>" + QString::number(x.Folio) + " - " + x.Parte.toHtmlEscaped() + "  " +
                  observaciones.toHtmlEscaped();
        // For sales notes the PacUUID column carries the paid mark, '0' when null, so a "0" here
        // selects the second colour.
        if (esRemision)
            x.Texto += QStringLiteral("<br><font color=\"#1E90FF\">Total: </font>") +
                       (pac != QLatin1String("0") ? QStringLiteral("<font color=\"#008000\">")
                                                  : QStringLiteral(" <font color=\"#800080\">")) +
                       Importe(total) + "</font></b>";
        else
            x.Texto += "<br><font color=\"#1E90FF\">Total: " + Importe(total) + "</font></b>";
        // The search text is built from the plain words, not from the escaped markup, so a name
        // with "&" is found as typed.
        x.Busqueda = QString::number(x.Folio) + " " + x.Parte + " " + observaciones + " " + Importe(total);
        // For kind 4 the cliente column holds the order's nodoComida value, which is why it is
        // read as a number here.
        if (categoria == CategoriasVisor::Ventas)
            x.Dato = tipo == 4 ? f.value(cCliente).toLongLong() : (pac.trimmed().isEmpty() ? 0 : 1);
        Filas.append(x);
        if (!cancelada)
            Grupos.last().Total += total;
    }
    for (Grupo& g : Grupos) {
        const TDocumentoVisor& d = TDocumentosVisor::Documento(categoria, g.Tipo);
        g.Titulo = d.TituloGrupo + " " + g.Total.Moneda();
        if (categoria == CategoriasVisor::Ventas && g.Tipo == 1)
            g.Titulo += QStringLiteral("\r<font color=\"#800080\">[Crédito: ") + Credito.Moneda() +
                        QStringLiteral("]</font><font color=\"#008000\"> [Contado: ") + Contado.Moneda() +
                        "]</font>";
    }
}

QString TResultadosVisor::Pie() const {
    // Cancelled documents are counted too, although the group totals leave them out.
    return QString::fromUtf8("Número de Registros: ") + QString::number(Filas.size());
}
