/*
 * Gathers a product line, a reference value and five percentages, previews the current and new
 * prices, and stores the increase. Parametros turns the rows of the parameter table into the
 * values that the check, the preview and the store step share, so the row order built in the
 * constructor must match the indexes read there. CargaVista collects the product ids beside the
 * preview rows, and Almacena takes such a list. Both Almacena and the leave handler work through
 * guardado_, which remembers an increase whose answer was lost.
 */
#include "reports/TIncrementoPreciosF.h"

#include <QToolButton>

#include "core/data/TModuloDeDatos.h"
#include "ui/TListaSeleccion.h"
#include "ui/TVistaRegistro.h"

TIncrementoPreciosF* IncrementoPreciosF = nullptr;

TIncrementoPreciosF::TIncrementoPreciosF(QWidget* parent)
    : TAsistenteProductosF("IncrementoPreciosF", QStringLiteral("Incremento de Precios"), parent) {
    // Leaving with a price increase whose answer was lost settles it first, and says when it was stored.
    VigilaIncierto(guardado_.Incierto(), [this] {
        // Without a data module the connection goes in as null instead of being read through a
        // null pointer.
        const TGuardaRegistro::TDesenlace d =
            guardado_.Liquida(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr);
        if (d.estado == TGuardaRegistro::TDesenlace::Estado::Guardado)
            MuestraMensaje(d.Mensaje);
    });
    ListaValoresReferencia = new TListaSeleccion("ListaValoresReferencia",
                                                 QStringLiteral("Seleccione un Valor de Referencia"), this);
    const QStringList referencias{"COSTO", "PRECIO 1", "PRECIO 2", "PRECIO 3", "PRECIO 4", "PRECIO 5"};
    // Each option carries its position as its value: 0 for COSTO, 3 for PRECIO 3. Reordering the
    // texts would change the number behind them.
    for (int i = 0; i < referencias.size(); ++i)
        ListaValoresReferencia->Agrega(referencias[i], QString::number(i), i);
    TablaParametros->AgregaDetalle(ListaValoresReferencia);

    AgregaFilaLinea();
    TablaParametros->AgregaCategoria(1, QStringLiteral("Indique Valor de Referencia"));
    AgregaFila(1, QStringLiteral("Valor de Referencia"), FilaReferencia, QStringLiteral("Precio"),
               ListaValoresReferencia);
    TablaParametros->AgregaCategoria(2, QStringLiteral("Establezca Porcentajes de Incremento"));
    // Precio 1 lands in row 2 and Precio 5 in row 6, after the line (0) and the reference (1). A
    // row inserted before them shifts the indexes used in Parametros.
    for (int k = 1; k <= 5; ++k)
        AgregaFilaPorcentaje(2, QStringLiteral("Precio %1").arg(k), QStringLiteral("0.00"));
    TablaParametros->Refresca();
    connect(ListaValoresReferencia, &TListaSeleccion::ItemClick, this,
            [this](int i) { ListaValoresReferenciaItemClick(i); });
}

TIncrementoPreciosF::~TIncrementoPreciosF() {
    // A newer window may already have taken the global pointer, so it is cleared only while it
    // still points here.
    if (IncrementoPreciosF == this)
        IncrementoPreciosF = nullptr;
}

void TIncrementoPreciosF::ListaValoresReferenciaItemClick(int indice) {
    EligeOpcion(ListaValoresReferencia, indice);
}

ParametrosIncremento TIncrementoPreciosF::Parametros() const {
    ParametrosIncremento p;
    p.LineaID = LineaElegida();
    p.Referencia = static_cast<int>(TablaParametros->Fila(1).TagFloat);
    for (int k = 0; k < 5; ++k)
        p.Porcentajes[k] = Porcentaje(2 + k);
    return p;
}

// An empty result means the parameters are accepted. The checks run in screen order, so the user
// is told of the first thing missing.
QString TIncrementoPreciosF::RevisaParametros() const {
    if (TablaParametros->Fila(0).Description.isEmpty())
        return QStringLiteral("Debe seleccionar una línea");
    if (TablaParametros->Fila(1).Description.isEmpty())
        return QStringLiteral("Debe seleccionar un valor de referencia");
    if (!Parametros().HayPorcentaje())
        return QStringLiteral("Debe introducir al menos un porcentaje de incremento");
    return QString();
}

TablaReporte TIncrementoPreciosF::CargaVista(QVector<int>& ids) {
    const QVector<ProductoIncremento> v =
        IncrementoPrecios::Vista(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(), Parametros());
    TablaReporte t;
    t.Encabezados = QStringList{"Clave", "Descripción", "Unidad", "Costo"};
    for (int k = 1; k <= 5; ++k)
        t.Encabezados << QStringLiteral("Precio %1").arg(k) << QStringLiteral("Nuevo %1").arg(k);
    t.Anchos = {80, 250, 0};
    t.ADerecha = {false, false, false};
    // Column 3 is the cost and 4 to 13 are the five price pairs, so "Nuevo 2" is column 7. The
    // numbers align right, the three texts before them left.
    for (int c = 3; c < 14; ++c) {
        t.Anchos << 100;
        t.ADerecha << true;
    }
    for (const ProductoIncremento& p : v) {
        // One id per row, in row order.
        ids.append(p.ID);
        QVector<CeldaReporte> f{CeldaReporte::DeTexto(p.Clave), CeldaReporte::DeTexto(p.Producto),
                                CeldaReporte::DeTexto(p.Unidad), CeldaReporte::DeNumero(p.Costo)};
        for (int k = 0; k < 5; ++k)
            f << CeldaReporte::DeNumero(p.Precios[k]) << CeldaReporte::DeNumero(p.Nuevos[k]);
        t.Filas.append(f);
    }
    t.Productos = t.Filas.size();
    return t;
}

namespace {

// The increase as it is sent: its reference, percentages and products.
QString Huella(const ParametrosIncremento& p, const QVector<int>& ids) {
    QStringList partes{QString::number(p.LineaID), QString::number(p.Referencia)};
    for (const TDinero& x : p.Porcentajes)
        partes << x.Literal();
    for (int id : ids)
        partes << QString::number(id);
    return partes.join(QLatin1Char(' '));
}

} // namespace

void TIncrementoPreciosF::Almacena(const QVector<int>& ids) {
    using Estado = TGuardaRegistro::TDesenlace::Estado;
    const ParametrosIncremento p = Parametros();
    const QString huella = Huella(p, ids);
    auto aplica = [&](const QString& token) -> std::optional<int> {
        return IncrementoPrecios::Aplica(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(), p, ids, token);
    };
    // If the lost increase was stored and equals this one, the job is done and nothing more is
    // sent. If it differs, say 5 % then and 8 % now, the second call sends the one on screen.
    TGuardaRegistro::TDesenlace d =
        guardado_.Guarda(ModuloDeDatos->ConexionBD, EmpresaSeleccionada(), aplica, huella);
    // The increase whose answer was lost was stored: the one on screen goes too only when it is another.
    if (d.estado == Estado::Guardado && d.Anterior && d.Difiere)
        d = guardado_.Guarda(ModuloDeDatos->ConexionBD, EmpresaSeleccionada(), aplica, huella);
    if (d.estado == Estado::Guardado)
        return;
    // Every outcome other than stored leaves as an exception, so a normal return means the prices
    // were saved.
    throw ErrorBD(ErrorBD::Sentencia, d.Mensaje);
}
