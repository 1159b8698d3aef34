#include "sales/logic/TGuardaVenta.h"

#include "core/data/TConexionBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/ActualizaInventario.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TTokenDocumento.h"
#include "core/rules/TextosPorTramo.h"

#include <array>

namespace {

const QString kTipoDocumento = QStringLiteral("Remision");

// The folio and ids are taken by the server inside the transaction, so no other till can take the
// same ones between reading and using them: the sale folio is the counter (advanced by the last write
// step), the header id is the table's largest (Remision.id is AUTOINCREMENT, so the row just inserted
// holds it while the write lock is ours), the payment folio is its counter at the time of the row.
const QString kFolio =
    QStringLiteral("(Select Ifnull(FolioRem, 0) From Configura Where empresaID = :empresaID)");
const QString kFolioPago =
    QStringLiteral("(Select Ifnull(folioPagosRemision, 0) From Configura Where empresaID = :empresaID)");
const QString kIDRemision = QStringLiteral("(Select Max(id) From Remision)");

QVariant Nulo() {
    return QVariant();
}

// The header's payment method: the company's default method when the checkout has its row, none
// otherwise (how such a sale was paid is in its payment rows; the statistics count a header by the
// method it names, so it names none it was not given).
QVariant MetodoPagoCabecera(const TVentaPorGuardar& v) {
    if (v.MetodoPagoDefault > 0)
        return v.MetodoPagoDefault;
    return Nulo();
}

// Unit price as stored on a line: without VAT. Prices of mode 1 include it; modes 2 to 4 (and any
// other, whose totals price nothing) keep the cart price.
TDinero PrecioLinea(const TRenglonDetalle& r, int manejoIVA) {
    if (manejoIVA == 1)
        return TDinero::Producto({r.Precio, TDinero(100)}, {TDinero(100) + r.porcentajeImpuesto});
    return r.Precio;
}

// What every statement of lines begins with: the header's id and the folio, taken once a statement.
const char* const kLineasDelante =
    "Insert Into RemisionDetalle (id, remision, producto, empresaID, cantidad, precio, descuento, "
    "importe, pCompra, porcentajeImpuesto, clave, posicion, ieps, nota, pLista, moneda, mesPagado) "
    "Select (Select Max(id) From Remision), (Select Ifnull(FolioRem, 0) From Configura Where "
    "empresaID = ?1), column1, ?1, column2, column3, column4, column5, column6, column7, column8, "
    "column9, column10, column11, column12, ?2, 0 From (Values ";

// The statement that stores `tramo` lines (a power of two up to 32), written once
// for each size: ?1 the company, ?2 the currency, then twelve a line (?3..?14 the first, ?15..?26 the
// second, ...).
const QString& SentenciaLineas(int tramo) {
    static const std::array<QString, 6> textos = TextosPorTramo::Textos(
        QLatin1String(kLineasDelante),
        [](int j) -> QString {
            QStringList marcas;
            for (int c = 0; c < 12; ++c)
                marcas << QStringLiteral("?%1").arg(3 + 12 * j + c);
            return QLatin1Char('(') + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
        },
        QStringLiteral(")"));
    return textos[TextosPorTramo::Indice(tramo)];
}

// The link the sale was loaded from, still to charge: the order unpaid, the quote not yet sold. Added
// to the token's Configura read, with the values VinculoParametros binds.
QString CondicionVinculo(const TVinculoDocumento& v) {
    QString c;
    if (v.comandaID > 0)
        c += QStringLiteral(" and Exists (Select 1 From Comanda Where empresaID = :empresaID and id = "
                            ":comanda and fechaPago Is Null)");
    if (v.cotizacionID > 0)
        c += QStringLiteral(" and Exists (Select 1 From Cotizacion Where empresaID = :empresaID and Folio "
                            "= :cotizacion and Ifnull(Remision, 0) = 0)");
    return c;
}

TParametrosBD VinculoParametros(const TVinculoDocumento& v, TParametrosBD p) {
    if (v.comandaID > 0)
        p.push_back({":comanda", v.comandaID});
    if (v.cotizacionID > 0)
        p.push_back({":cotizacion", v.cotizacionID});
    return p;
}

// The customer's points as whole millionths, as the points update moves them.
const QString kPuntosCliente =
    QStringLiteral("(Select Cast(Round(Ifnull(Puntos, 0) * 1000000) As Integer) From Clientes Where "
                   "empresaID = :empresaID and Id = :cliente)");

// The wallet pays only with points the customer holds when the sale is stored: another sale (this
// till's or another's) may have spent them since the checkout read them. Added to the token's read as
// the link's condition is.
QString CondicionPuntos(TDinero usados) {
    if (!(usados > 0))
        return QString();
    return QStringLiteral(" and Ifnull(%1, 0) >= :usados").arg(kPuntosCliente);
}

TParametrosBD PuntosParametros(const TVentaPorGuardar& v, TParametrosBD p) {
    if (v.PuntosUsados() > 0) {
        p.push_back({":cliente", v.ClienteID});
        p.push_back({":usados", QVariant(qint64(v.PuntosUsados().Millonesimas()))});
    }
    return p;
}

} // namespace

TLoteBD TGuardaVenta::Plan(const TVentaPorGuardar& v, const QString& token, TPasosPlan* pasos) {
    TLoteBD lote;
    TPasosPlan p;
    const QDateTime fecha = v.Fecha.isValid() ? v.Fecha : QDateTime::currentDateTime();
    const bool credito = v.EsCredito();
    const std::pair<QString, QVariant> empresa{":empresaID", v.EmpresaID};

    // The token first: its primary key refuses a second store of the same sale, and a company with no
    // Configura row leaves its empresaID null, so nothing is stored without counters either. Nor is
    // anything stored when the order or quote the sale was loaded from was charged meanwhile (another
    // till stored it first): read under the write lock, it would be charged twice. Nor when the wallet
    // pays with more points than the customer holds now: they would be spent twice.
    p.Token = lote.Agrega(
        QStringLiteral("Insert Into TokensDocumentos (empresaID, token, tipoDocumento, folio) Values ("
                       "(Select empresaID From Configura Where empresaID = :empresaID%2), :token, "
                       ":tipoDocumento, %1)")
            .arg(kFolio, CondicionVinculo(v.Vinculo) + CondicionPuntos(v.PuntosUsados())),
        PuntosParametros(
            v,
            VinculoParametros(v.Vinculo, {empresa, {":token", token}, {":tipoDocumento", kTipoDocumento}})));
    // What an earlier attempt stored, read under the same write lock when the token is there already.
    p.Guardada = lote.AgregaSi(
        TCondicionLote::Fallido(p.Token),
        QStringLiteral("Select T.folio as folio, (Select Max(R.id) From Remision R Where R.empresaID = "
                       "T.empresaID and R.folio = T.folio) as id, K.Id as cliente, K.nombre as nombre, "
                       "Ifnull(K.Puntos, 0) as puntos From TokensDocumentos T Left Join Clientes K On "
                       "K.empresaID = T.empresaID and K.Id = :cliente Where T.empresaID = :empresaID and "
                       "T.token = :token"),
        {empresa, {":token", token}, {":cliente", v.ClienteID}});
    p.PagosGuardados = lote.AgregaSi(
        TCondicionLote::Fallido(p.Token),
        QStringLiteral(
            "Select P.folio From PagosRemision P, TokensDocumentos T Where T.empresaID = :empresaID "
            "and T.token = :token and P.empresaID = T.empresaID and P.idRemision = (Select Max(R.id) "
            "From Remision R Where R.empresaID = T.empresaID and R.folio = T.folio) Order by P.id"),
        {empresa, {":token", token}});

    // Why the token was refused, when it was: the order already paid, the quote already sold, the
    // points the customer holds now (whole millionths; 0 without a customer row).
    p.Vinculo = lote.AgregaSi(
        TCondicionLote::Fallido(p.Token),
        QStringLiteral("Select Exists (Select 1 From Comanda Where empresaID = :empresaID and id = :comanda "
                       "and fechaPago Is Not Null), Exists (Select 1 From Cotizacion Where empresaID = "
                       ":empresaID and Folio = :cotizacion and Ifnull(Remision, 0) <> 0), Ifnull(%1, 0)")
            .arg(kPuntosCliente),
        {empresa,
         {":comanda", v.Vinculo.comandaID},
         {":cotizacion", v.Vinculo.cotizacionID},
         {":cliente", v.ClienteID}});

    p.Contadores = lote.Agrega(
        QStringLiteral("Select Ifnull(C.FolioRem, 0) as folio, Ifnull(C.folioPagosRemision, 0) as folioPago, "
                       "K.Id as cliente, K.nombre as nombre, Ifnull(K.Puntos, 0) as puntos From Configura C "
                       "Left Join Clientes K On K.empresaID = C.empresaID and K.Id = :cliente "
                       "Where C.empresaID = :empresaID"),
        {empresa, {":cliente", v.ClienteID}});

    const TDinero total = v.Totales.TotalDocumento;
    p.Cabecera = lote.Agrega(
        QStringLiteral(
            "Insert Into Remision (empresaID, folio, fecha, vendedor, cliente, observaciones, descuento, "
            "cancelada, pagada, fechaPago, descontoExistencias, fechaCaptura, subtotalRemision, ivaRemision, "
            "totalRemision, iepsRemision, moneda, tipoCambio, montoPagado, feMetodoID, costoRemision, "
            "puntosRemision, usuarioID, saldoPendiente, plazoPago, pagoMixto, totalEnvio, calificacion, "
            "entregaDomicilio, enviada, entregada, totalPropina) Values (:empresaID, %1, :fecha, "
            ":vendedor, :cliente, :observaciones, :descuento, 0, :pagada, :fechaPago, 1, :fecha, "
            ":subtotalRemision, :ivaRemision, :totalRemision, :iepsRemision, :moneda, :tipoCambio, "
            ":montoPagado, :feMetodoID, :costoRemision, :puntosRemision, :usuarioID, :saldoPendiente, "
            ":plazoPago, :pagoMixto, 0, 0, 0, 0, 1, 0)")
            .arg(kFolio),
        {empresa,
         {":fecha", fecha},
         {":vendedor", v.VendedorID},
         {":cliente", v.ClienteID},
         {":observaciones", v.Observaciones.trimmed().left(255)},
         {":descuento", v.Totales.DescuentoDocumento.AVariant()},
         {":pagada", credito ? 0 : 1},
         {":fechaPago", credito ? Nulo() : QVariant(fecha)},
         {":subtotalRemision", v.Totales.SubtotalDocumento.AVariant()},
         {":ivaRemision", v.Totales.IvaDocumento.AVariant()},
         {":totalRemision", total.AVariant()},
         {":iepsRemision", v.Totales.IepsDocumento.AVariant()},
         {":moneda", v.MonedaID},
         {":tipoCambio", v.TipoCambio.AVariant()},
         {":montoPagado", (credito ? TDinero() : total).AVariant()},
         {":feMetodoID", MetodoPagoCabecera(v)},
         {":costoRemision", v.Costo().AVariant()},
         {":puntosRemision", v.PuntosObtenidos().AVariant()},
         {":usuarioID", v.UsuarioID},
         {":saldoPendiente", (credito ? total : TDinero()).AVariant()},
         {":plazoPago", credito ? v.DiasCredito : 0},
         {":pagoMixto", v.PagoMixto() ? 1 : 0}});

    TDinero saldo = total;
    for (const TPagoVenta& pago : v.Pagos) {
        if (!(pago.Importe > 0))
            continue;
        if (!credito) {
            lote.Agrega(QStringLiteral("Insert Into RemisionPagos (remision, empresaID, feMetodoID, importe, "
                                       "moneda, utilizados) Values (%1, :empresaID, :feMetodoID, :importe, "
                                       ":moneda, :utilizados)")
                            .arg(kFolio),
                        {empresa,
                         {":feMetodoID", pago.MetodoPagoID},
                         {":importe", pago.Importe.AVariant()},
                         {":moneda", v.MonedaID},
                         {":utilizados", pago.Aplicado.AVariant()}});
            continue;
        }
        // A down payment: its row, the balance it lowers, its audit row, and its folio counter.
        TColumnasPagoRemision columnas;
        columnas.Folio = kFolioPago;
        columnas.IDRemision = kIDRemision;
        columnas.FolioRemision = kFolio;
        columnas.Observaciones = QStringLiteral("'Anticipo a Remisión: ' || ") + kFolio;
        lote.Agrega(TModuloDeDatos::TextoRegistraPago(columnas), {empresa,
                                                                  {":importe", pago.Aplicado.AVariant()},
                                                                  {":cliente", v.ClienteID},
                                                                  {":feMetodoID", pago.MetodoPagoID},
                                                                  {":usuarioID", v.UsuarioID},
                                                                  {":moneda", v.MonedaID},
                                                                  {":tipoCambio", v.TipoCambio.AVariant()}});
        saldo -= pago.Aplicado;
        if (saldo > UnCentavo)
            lote.Agrega(QStringLiteral("Update Remision Set saldoPendiente = :saldo "
                                       "Where id = %1")
                            .arg(kIDRemision),
                        {{":saldo", saldo.AVariant()}});
        else
            lote.Agrega(
                QStringLiteral("Update Remision Set saldoPendiente = 0, fechaPago = :fechaPago Where id = %1")
                    .arg(kIDRemision),
                {{":fechaPago", fecha}});
        AgregaAuditoriaExpresion(lote, v.EmpresaID, v.UsuarioID, TiposAuditoria::Insercion,
                                 columnas.Observaciones, QStringLiteral("Cast(%1 As Text)").arg(kFolioPago),
                                 ModulosSistema::CxCPagosRemision);
        lote.Agrega(
            QStringLiteral("Update Configura Set folioPagosRemision = Ifnull(folioPagosRemision, 0) + 1 "
                           "Where empresaID = :empresaID"),
            {empresa});
    }

    // The lines go in a few statements of several rows each: one statement of 20 rows takes the header's
    // id and the folio once and is run once, where one statement a line takes them 20 times, and each
    // statement costs the write lock its own run. The sizes are powers of two (32 at most), so a stream
    // keeps six texts prepared whatever the length of its sales. Rows go in the order of the cart. The
    // values are positional (?1 the company, ?2 the currency, then twelve a line): a statement of
    // hundreds of named parameters has each name looked up among all of them.
    const int lineas = int(v.Renglones.size());
    for (int inicio = 0; inicio < lineas;) {
        int tramo = TextosPorTramo::kFilasPorSentencia;
        while (tramo > lineas - inicio)
            tramo /= 2;
        TParametrosBD parametros{{QString(), v.EmpresaID}, {QString(), v.MonedaID}};
        parametros.reserve(2 + 12 * tramo);
        for (int j = 0; j < tramo; ++j) {
            const TRenglonDetalle& r = v.Renglones[inicio + j];
            const TDinero precio = PrecioLinea(r, v.ManejoIVA);
            const TDinero importe =
                TDinero::Producto({r.Cantidad, precio, TDinero(100) - r.Descuento}, {TDinero(100)});
            for (const QVariant& valor :
                 {QVariant(r.ID), r.Cantidad.AVariant(), precio.AVariant(), r.Descuento.AVariant(),
                  importe.AVariant(), r.PCompra.AVariant(), r.porcentajeImpuesto.AVariant(),
                  QVariant(r.clave), QVariant(r.posicion), r.ieps.AVariant(), QVariant(r.Nota),
                  QVariant(r.PLista)})
                parametros.push_back({QString(), valor});
        }
        lote.Agrega(SentenciaLineas(tramo), parametros);
        inicio += tramo;
    }

    if (v.Vinculo.comandaID > 0) {
        // The order is paid and its table free again.
        lote.Agrega(
            QStringLiteral("Update Comanda Set fechaPago = :fechaPago, Remision = %1 Where empresaID = "
                           ":empresaID and id = :comanda")
                .arg(kFolio),
            {empresa, {":fechaPago", fecha}, {":comanda", v.Vinculo.comandaID}});
        lote.Agrega(
            QStringLiteral("Update NodosComida Set Status = 0 Where empresaID = :empresaID and id = "
                           "(Select Ifnull(nodoComida, 0) From Comanda Where empresaID = :empresaID and "
                           "id = :comanda)"),
            {empresa, {":comanda", v.Vinculo.comandaID}});
    }
    if (v.Vinculo.cotizacionID > 0)
        lote.Agrega(
            QStringLiteral("Update Cotizacion Set Remision = %1 Where empresaID = :empresaID and Folio = "
                           ":cotizacion")
                .arg(kFolio),
            {empresa, {":cotizacion", v.Vinculo.cotizacionID}});

    const TDinero ganados = v.PuntosObtenidos();
    const TDinero usados = v.PuntosUsados();
    if (ganados > 0 || usados > 0)
        // A customer with no row gets no update, as the points of a vanished customer go nowhere. The
        // balance moves as whole millionths: in REAL it drifts a little with every sale.
        lote.Agrega(QStringLiteral(
                        "Update Clientes Set Puntos = (Cast(Round(Ifnull(Puntos, 0) * 1000000) As Integer) + "
                        ":ganados - :usados) / 1000000.0 Where empresaID = :empresaID and Id = :cliente"),
                    {empresa,
                     {":ganados", QVariant(qint64(ganados.Millonesimas()))},
                     {":usados", QVariant(qint64(usados.Millonesimas()))},
                     {":cliente", v.ClienteID}});

    // The stock move and the sale's audit row.
    AgregaMovimientoDocumento(lote, MovimientoRemision, v.EmpresaID, v.UsuarioID, kFolio, v.Renglones);
    // Last: every statement above read the folio from the counter.
    lote.Agrega(QStringLiteral(
                    "Update Configura Set FolioRem = Ifnull(FolioRem, 0) + 1 Where empresaID = :empresaID"),
                {empresa});
    if (pasos)
        *pasos = p;
    return lote;
}

QString TGuardaVenta::MensajePuntos(TDinero disponibles, TDinero usados) {
    return QStringLiteral("El monedero electrónico del cliente tiene %1 y el pago toma %2 de él: la venta no "
                          "se registró. Corrija el importe del monedero electrónico")
        .arg(disponibles.Moneda(), usados.Moneda());
}

TVentaGuardada TGuardaVenta::Guarda(TConexionBD& conexion, const TVentaPorGuardar& v) {
    const TTokenDocumento token(v.EmpresaID, kTipoDocumento,
                                v.Token.isEmpty() ? TTokenDocumento::Genera() : v.Token);
    TPasosPlan p;
    const TLoteBD lote = Plan(v, token.Token(), &p);
    const TResultadoLoteBD r = conexion.EjecutaLote(lote);

    TVentaGuardada g;
    g.PuntosObtenidos = v.PuntosObtenidos();
    g.PuntosUsados = v.PuntosUsados();
    g.EfectivoEntregado = v.EfectivoEntregado();
    g.Anticipos = v.Anticipos();
    const bool muevePuntos = g.PuntosObtenidos > 0 || g.PuntosUsados > 0;

    if (r.Completo) {
        const TResultadoBD& c = r.Pasos[p.Contadores].Resultado;
        if (c.Filas.isEmpty() || c.Filas.first().size() < 5)
            throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("La venta se guardó sin leer sus folios"));
        const QVector<QVariant>& f = c.Filas.first();
        g.Folio = f[0].toLongLong();
        g.ID = r.Pasos[p.Cabecera].Resultado.UltimoID.toLongLong();
        if (v.EsCredito()) {
            qint64 folioPago = f[1].toLongLong();
            for (const TPagoVenta& pago : v.Pagos)
                if (pago.Importe > 0)
                    g.FoliosPagos << folioPago++;
        }
        if (!f[2].isNull()) {
            g.NombreCliente = f[3].toString();
            if (muevePuntos)
                g.PuntosCliente = TDinero::DeVariant(f[4]) + g.PuntosObtenidos - g.PuntosUsados;
        }
        return g;
    }

    const TResultadoPasoBD& t = r.Pasos[p.Token];
    const TResultadoPasoBD& guardada = r.Pasos[p.Guardada];
    if (t.Fallido() && guardada.Correcto() && !guardada.Resultado.Filas.isEmpty()) {
        const QVector<QVariant>& f = guardada.Resultado.Filas.first();
        g.YaEstaba = true;
        g.Folio = f.value(0).toLongLong();
        g.ID = f.value(1).toLongLong();
        for (const QVector<QVariant>& fp : r.Pasos[p.PagosGuardados].Resultado.Filas)
            g.FoliosPagos << fp.value(0).toLongLong();
        if (!f.value(2).isNull()) {
            g.NombreCliente = f.value(3).toString();
            if (muevePuntos)
                g.PuntosCliente = TDinero::DeVariant(f.value(4)); // the points already hold this sale
        }
        return g;
    }
    const TResultadoPasoBD& vinculo = r.Pasos[p.Vinculo];
    if (t.Fallido() && vinculo.Correcto() && !vinculo.Resultado.Filas.isEmpty()) {
        const QVector<QVariant>& f = vinculo.Resultado.Filas.first();
        if (v.Vinculo.comandaID > 0 && f.value(0).toInt() == 1) {
            g.Rechazo = QStringLiteral("La cuenta ya fue cobrada en otra venta.");
            return g;
        }
        if (v.Vinculo.cotizacionID > 0 && f.value(1).toInt() == 1) {
            g.Rechazo = QString::fromUtf8("La cotización ya fue vendida en otra venta.");
            return g;
        }
        const TDinero tiene = TDinero::DeMillonesimas(f.value(2).toLongLong());
        if (g.PuntosUsados > 0 && tiene < g.PuntosUsados) {
            g.PuntosDisponibles = TDinero::Maximo(tiene, 0);
            g.Rechazo = MensajePuntos(*g.PuntosDisponibles, g.PuntosUsados);
            return g;
        }
    }
    if (t.Fallido() && t.Codigo == QStringLiteral("SQLITE_CONSTRAINT_NOTNULL"))
        throw ErrorBD(ErrorBD::Sentencia, QStringLiteral("La empresa no tiene configuración de folios"));
    const int fallo = r.PrimerFallo();
    throw ErrorBD(ErrorBD::Sentencia,
                  fallo >= 0 ? r.Pasos[fallo].Error : QStringLiteral("La venta no se pudo guardar"));
}
