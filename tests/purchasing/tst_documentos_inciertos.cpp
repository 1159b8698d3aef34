// Every document whose store got no answer, over the real server behind a relay that holds its answers:
// once the server answers the token tells whether it is stored; a stored one is told by its folio and
// printed from what was stored, and what the user changed since becomes a new document of its own.
#include <QFile>
#include <QPdfDocument>
#include <QtTest>
#include <functional>

#include "ConexionRelevo.h"
#include "TRelevoRetenible.h"
#include "TiendaCompras.h"
#include "core/rules/TDocumentoIncierto.h"
#include "core/rules/TGuardaPagoCuenta.h"
#include "core/rules/TTokenDocumento.h"
#include "purchasing/logic/ComprasBD.h"
#include "purchasing/logic/DocumentoCompraPDF.h"
#include "purchasing/logic/GastosBD.h"
#include "purchasing/logic/ReglasCompra.h"
#include "purchasing/logic/TGuardaCompra.h"
#include "quotes/logic/ReciboPagoCxC.h"
#include "quotes/logic/TGuardaCotizacion.h"
#include "quotes/logic/TicketCotizacionBD.h"
#include "restaurant/logic/TGuardaComanda.h"
#include "restaurant/logic/TicketCocina.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketPDF.h"

using namespace TiendaCompras;
using Estado = TDesenlaceIncierto::Estado;

namespace {

// The order matters. Caso subtracts Orden from the four purchase kinds to get their document type,
// and the test data indexes its array of names with these values and loops from Comanda to Pago. A
// kind added here needs a name at the same position there, and must not split the run from Orden
// to Ajuste.
enum Clase { Comanda, Orden, Recepcion, Devolucion, Ajuste, Gasto, Cotizacion, Pago };

// Reads back the ticket file that was last written. The pages are joined and runs of white space
// become single spaces, so an expected text still matches when the layout breaks its line. A file
// that can't be loaded gives an empty string, which fails the texts that must appear but would
// satisfy those that must not.
QString TextoTicket() {
    QPdfDocument pdf;
    if (pdf.load(TTicketPDF::RutaArchivo()) != QPdfDocument::Error::None)
        return QString();
    QString t;
    for (int i = 0; i < pdf.pageCount(); ++i)
        t += pdf.getAllText(i).text();
    return t.simplified();
}

// The quantity is left at the default of TLineaComanda, which the expected results further down
// read as 1.
TLineaComanda Plato(int producto, const QString& nombre, int comensal) {
    TLineaComanda l;
    l.ProductoID = producto;
    l.Nombre = nombre;
    l.Comensal = comensal;
    return l;
}

// One document kind as its screen stores and settles it: the document as first sent and as changed
// after the lost answer, the store, the kind's rule for what of the change is a new document, and its
// ticket or PDF written from what was stored.
struct TCaso {
    TClaseDocumento Clase;
    // Stores the first version (cambiado false) or the changed one with the token.
    std::function<void(TConexionBD&, const QString& token, bool cambiado)> Guarda;
    // Stores, as the screen would after settling, what of the changed version the stored one lacks;
    // false when nothing is left to store.
    std::function<bool(TConexionBD&, qint64 folio, bool cambiado)> GuardaResto;
    // Writes the stored document's ticket and answers its text; empty for a kind without one.
    std::function<QString(TConexionBD&, qint64 folio)> Ticket;
    // EnTicket must appear in the ticket of the stored document. FueraDelTicket holds what only
    // the changed version has, so finding it means the ticket was made from the screen and not
    // from what was stored.
    QStringList EnTicket, FueraDelTicket;
    QString Documentos; // counts the stored documents
    QString Resto;      // reads what the second document holds
    // Compared as text with the single value Resto returns, and only when the document was
    // changed, since otherwise there is no second document to read.
    QString RestoEsperado;
};

// Builds the case for one kind and seeds the rows that kind needs, so it is called once per
// environment. The folio counters restart at 1: the first document gets folio 1 and the one
// holding the change gets 2, which the Resto queries count on. The closures capture by value
// because they outlive this function; env is used only while the case is being built.
TCaso Caso(TEntornoPrueba& env, int clase) {
    TCaso k;
    env.Sql("Update Configura Set FolioOC = 1, FolioRM = 1, FolioDevolucionOC = 1, FolioAjustes = 1, "
            "FolioGasto = 1, FolioCot = 1, folioPagosRemision = 1 Where empresaID = 1");
    switch (clase) {
    case Comanda: {
        env.Sql("Insert Into NodosComida (id, empresaID, area, clave, descripcion, activo) Values (4, 1, 1, "
                "'M4', 'MESA 4', 1)");
        // Builds the order afresh on each call, so the version first sent can be rebuilt later and
        // compared with the changed one. The change adds one dish for diner 1.
        auto comanda = [](bool cambiado) {
            TComandaPorGuardar c;
            c.EmpresaID = 1;
            c.UsuarioID = 1;
            c.NodoID = 4;
            c.Observaciones = QStringLiteral("sin prisa");
            c.Lineas = {Plato(1, "ARROZ", 1), Plato(2, "FRIJOL", 2)};
            if (cambiado)
                c.Lineas << Plato(4, "QUESO", 1);
            return c;
        };
        k.Clase = TGuardaComanda::Clase();
        k.Guarda = [=](TConexionBD& c, const QString& token, bool cambiado) {
            TComandaPorGuardar d = comanda(cambiado);
            d.Token = token;
            TGuardaComanda::Guarda(c, d);
        };
        k.GuardaResto = [=](TConexionBD& c, qint64 folio, bool cambiado) {
            TComandaPorGuardar d = comanda(cambiado);
            // Stored dishes 1 and 2 against 1, 2 and 4 leave only dish 4. With no change the list
            // is empty and nothing is sent.
            d.Lineas = TGuardaComanda::LineasNuevas(comanda(false).Lineas, d.Lineas);
            if (d.Lineas.isEmpty())
                return false;
            // The table holds the stored order now: the dishes go as its next section.
            d.Nueva = false;
            // The stored order is addressed by its folio as both id and folio, and section 2 is
            // the one the Resto query reads.
            d.ComandaID = d.Folio = int(folio);
            d.Seccion = 2;
            // The remainder needs a token of its own. Under the first token the store would count
            // as a repeat of the document already there.
            d.Token = TTokenDocumento::Genera();
            return TGuardaComanda::Guarda(c, d).estado == TComandaGuardada::Guardada;
        };
        // The kitchen ticket is composed from the lines as first sent, without reading the
        // database, which is why the connection goes unused.
        k.Ticket = [=](TConexionBD&, qint64 folio) {
            const TComandaPorGuardar d = comanda(false);
            TicketCocina::Escribe(TicketCocina::Ticket(folio, d.NodoID, d.Observaciones, d.Lineas),
                                  TTicketEntorno::Actual());
            return TextoTicket();
        };
        // The search is case-sensitive, so these texts follow the lower case of the printed ticket
        // and not the ARROZ of the line. Writing QUESO below would make that check pass whatever
        // was printed.
        k.EnTicket = QStringList{"Comanda: 1", "Nodo de Comida: 4", "1 arroz", "1 frijol"};
        k.FueraDelTicket = QStringList{"queso"};
        // Sections are counted instead of orders, because the added dishes go into the same order
        // as another section.
        k.Documentos = "Select Count(Distinct seccion) From ComandaDetalle";
        k.Resto = "Select Group_Concat(producto) From ComandaDetalle Where seccion = 2";
        k.RestoEsperado = "4";
        return k;
    }
    case Orden:
    case Recepcion:
    case Devolucion:
    case Ajuste: {
        // Orden gives 0, Recepcion 1, Devolucion 2 and Ajuste 3. These must stay the type numbers
        // ReglasCompra uses, since the table names, the document class and the store are all
        // chosen by them.
        const int tipo = clase - Orden;
        auto compra = [tipo](bool cambiado) {
            TCompraPorGuardar c;
            c.Tipo = tipo;
            c.EmpresaID = 1;
            c.UsuarioID = 1;
            // An adjustment has no supplier, so it carries 0; the other three types use supplier
            // 5.
            c.ProveedorID = tipo == ReglasCompra::Ajuste ? 0 : 5;
            c.MonedaID = 1;
            c.MetodoPagoID = 1;
            c.EsEntrada = true;
            c.Renglones = {Renglon(1, 2, 10), Renglon(2, 1, 20)};
            if (cambiado)
                c.Renglones << Renglon(4, 1, 30);
            // The totals are summed from the lines so that they follow the change: 2 x 10 + 1 x 20
            // = 40 as first sent, and 70 with the extra line of 30. The ticket checks below look
            // for those two figures.
            TDinero subtotal;
            for (const auto& r : c.Renglones)
                subtotal += r.Importe;
            c.Subtotal = c.Total = subtotal;
            return c;
        };
        const ReglasCompra::TTipoDocumento& doc = ReglasCompra::Documento(tipo);
        k.Clase = TGuardaCompra::Clase(tipo);
        k.Guarda = [=](TConexionBD& c, const QString& token, bool cambiado) {
            TCompraPorGuardar d = compra(cambiado);
            d.Token = token;
            TGuardaCompra::Guarda(c, d);
        };
        k.GuardaResto = [=](TConexionBD& c, qint64, bool cambiado) {
            TCompraPorGuardar d = compra(cambiado);
            d.Renglones = TGuardaCompra::LineasNuevas(compra(false).Renglones, d.Renglones);
            if (d.Renglones.isEmpty())
                return false;
            d.Token = TTokenDocumento::Genera();
            // With a fresh token the store must write a new document. YaEstaba would mean it was
            // taken for one already stored, and then nothing new was added.
            return !TGuardaCompra::Guarda(c, d).YaEstaba;
        };
        // The document is read back from the database by type and folio; only the discount and the
        // IEPS come from the version first sent. A folio that isn't found gives an empty text,
        // which fails the check on the expected product names.
        k.Ticket = [=](TConexionBD& c, qint64 folio) {
            const TDocumentoCompraGuardado g = ComprasBD(&c, 1).Documento(tipo, folio);
            if (!g.Encontrado)
                return QString();
            const TCompraPorGuardar d = compra(false);
            TTicketPDF::Escribe(
                DocumentoCompraPDF::Ticket(tipo, folio, g, d.Descuento, d.Ieps, 2, {}).Contenido(),
                TTicketEntorno::Actual());
            return TextoTicket();
        };
        k.EnTicket = QStringList{"Arroz", "Frijol"};
        k.FueraDelTicket = QStringList{"Queso"};
        // The total is checked for orders, receipts and returns only; an adjustment is checked by
        // its product names alone.
        if (tipo != ReglasCompra::Ajuste) {
            k.EnTicket << "Total: $40.00";
            k.FueraDelTicket << "$70.00";
        }
        k.Documentos = QStringLiteral("Select Count(*) From %1").arg(doc.Tabla);
        // All the product codes of the second document are joined into one value, so a line of the
        // first document repeated there would show next to P4.
        k.Resto = QStringLiteral("Select Group_Concat(clave) From %1 Where id = 2").arg(doc.TablaDetalle);
        k.RestoEsperado = "P4";
        return k;
    }
    // An expense sets no Ticket, and the test skips the printing checks when that function is
    // empty. It is also a single amount with no lines to subtract: changing 100 to 150 stores a
    // second expense of 150, not one of 50.
    case Gasto: {
        auto gasto = [](bool cambiado) {
            TGastoCaptura g;
            g.ProveedorID = 5;
            g.Importe = cambiado ? QStringLiteral("150.00") : QStringLiteral("100.00");
            g.MonedaID = 1;
            g.TipoCambio = 1;
            g.MetodoID = 1;
            g.Nota = QStringLiteral("luz");
            return g;
        };
        k.Clase = Gastos::Clase();
        k.Guarda = [=](TConexionBD& c, const QString& token, bool cambiado) {
            GastosBD(c, 1).Guarda(1, gasto(cambiado), token);
        };
        k.GuardaResto = [=](TConexionBD& c, qint64, bool cambiado) {
            if (Gastos::MismoGasto(gasto(false), gasto(cambiado)))
                return false;
            return !GastosBD(c, 1).Guarda(1, gasto(cambiado), TTokenDocumento::Genera()).YaEstaba;
        };
        k.Documentos = "Select Count(*) From Gastos";
        k.Resto = "Select importe From Gastos Where folio = 2";
        k.RestoEsperado = "150";
        return k;
    }
    case Cotizacion: {
        env.Sql("Insert Into Clientes (Id, empresaID, nombre, precioVenta) Values (10, 1, 'JUAN PEREZ', 1)");
        auto cotizacion = [](bool cambiado) {
            TCotizacionPorGuardar c;
            c.EmpresaID = 1;
            c.UsuarioID = 1;
            c.VendedorID = 1;
            c.ClienteID = 10;
            c.MonedaID = 1;
            c.Vigencia = 15;
            c.ManejoIVA = 4;
            // Two lines priced 25 and 15, without tax, add up to the 40 set by hand in the totals
            // below. The changed version adds a third line of 30, which makes 70. A new price here
            // needs the totals changed with it.
            for (int p : {1, 2}) {
                TRenglonDetalle r = Renglon(p, 1, 0);
                r.Precio = r.Importe = p == 1 ? 25 : 15;
                r.porcentajeImpuesto = 0;
                r.posicion = p;
                c.Renglones << r;
            }
            if (cambiado) {
                TRenglonDetalle r = Renglon(4, 1, 0);
                r.Precio = r.Importe = 30;
                r.porcentajeImpuesto = 0;
                r.posicion = 3;
                c.Renglones << r;
            }
            c.Totales.Subtotal = c.Totales.Total = cambiado ? 70 : 40;
            return c;
        };
        k.Clase = TGuardaCotizacion::Clase();
        k.Guarda = [=](TConexionBD& c, const QString& token, bool cambiado) {
            TCotizacionPorGuardar d = cotizacion(cambiado);
            d.Token = token;
            TGuardaCotizacion::Guarda(c, d);
        };
        // A quote is a whole offer: the changed one is stored whole, as a quote of its own.
        k.GuardaResto = [=](TConexionBD& c, qint64, bool cambiado) {
            if (TGuardaCotizacion::MismaCotizacion(cotizacion(false), cotizacion(cambiado)))
                return false;
            TCotizacionPorGuardar d = cotizacion(cambiado);
            d.Token = TTokenDocumento::Genera();
            return !TGuardaCotizacion::Guarda(c, d).YaEstaba;
        };
        k.Ticket = [](TConexionBD& c, qint64 folio) {
            const auto t = TicketCotizacionBD::Lee(&c, 1, int(folio), 4, {}, 2);
            if (!t)
                return QString();
            TicketCotizacionBD::Escribe(*t, TTicketEntorno::Actual());
            return TextoTicket();
        };
        k.EnTicket = QStringList{"Arroz", "Frijol", "$40.00"};
        k.FueraDelTicket = QStringList{"Queso", "$70.00"};
        k.Documentos = "Select Count(*) From Cotizacion";
        // Three lines under folio 2 show that the changed quote was stored whole; storing only the
        // added line would give 1.
        k.Resto =
            "Select Count(*) From CotizacionDetalle D Join Cotizacion C On C.id = D.id Where C.folio = 2";
        k.RestoEsperado = "3";
        return k;
    }
    // This branch is Pago. The note owes 60 of its 90, so the first payment of 20 leaves 40 and
    // the changed one of 35 still fits. Had the first been stored twice, only 20 would be left to
    // pay.
    default: {
        env.Sql("Insert Into Clientes (Id, empresaID, nombre) Values (7, 1, 'ANA')");
        env.Sql(
            "Insert Into Remision (id, empresaID, folio, fecha, cliente, cancelada, pagada, totalRemision, "
            "moneda, tipoCambio, saldoPendiente, plazoPago) Values (1, 1, 3, '2026-01-10 10:00:00', 7, 0, "
            "0, 90, 1, 1, 60, 30)");
        auto pago = [](bool cambiado) {
            TPagoPorGuardar p;
            p.EmpresaID = 1;
            p.UsuarioID = 1;
            // The note's id is 1 and its folio 3, as in the row inserted above; the payment
            // carries both.
            p.DocumentoID = 1;
            p.FolioDocumento = 3;
            p.ParteID = 7;
            p.MetodoID = 1;
            p.MonedaID = 1;
            p.TipoCambio = 1;
            // Amount and applied amount are equal because the payment and the note share a
            // currency at a rate of 1. A changed payment is stored in full, 35 and not the
            // difference of 15.
            p.Importe = p.Aplicado = cambiado ? 35 : 20;
            return p;
        };
        k.Clase = TGuardaPagoCuenta::Clase(TTipoCuenta::PorCobrar);
        k.Guarda = [=](TConexionBD& c, const QString& token, bool cambiado) {
            TPagoPorGuardar p = pago(cambiado);
            p.Token = token;
            TGuardaPagoCuenta::Guarda(c, p);
        };
        k.GuardaResto = [=](TConexionBD& c, qint64, bool cambiado) {
            if (TGuardaPagoCuenta::MismoPago(pago(false), pago(cambiado)))
                return false;
            TPagoPorGuardar p = pago(cambiado);
            p.Token = TTokenDocumento::Genera();
            const TPagoGuardado g = TGuardaPagoCuenta::Guarda(c, p);
            // A payment can also be refused, so it counts as stored only when it is neither a
            // repeat nor rejected.
            return !g.YaEstaba && !g.Rechazado;
        };
        k.Ticket = [](TConexionBD& c, qint64 folio) {
            ReciboPagoCxC::Escribe(ReciboPagoCxC::Lee(c, 1, folio, 40, 40, {}), TTicketEntorno::Actual());
            return TextoTicket();
        };
        k.EnTicket = QStringList{"$20.00"};
        k.FueraDelTicket = QStringList{"$35.00"};
        k.Documentos = "Select Count(*) From PagosRemision";
        k.Resto = "Select importe From PagosRemision Where folio = 2";
        k.RestoEsperado = "35";
        return k;
    }
    }
}

} // namespace

// Each uncertain document goes through the same two steps here: Registra notes it with its token,
// and Liquida asks the server and either settles it or leaves it pending. Qt Test runs a slot once
// for each row given by the slot of the same name ending in _data. The tests share no state, so
// they can run alone or in any order.
class TstDocumentosInciertos : public QObject {
    Q_OBJECT
private slots:
    // The answer of the first store is lost after the server stored it; the user changes the document
    // (or not) and stores again. Settled from the token: one document as first sent, told by its folio,
    // printed from what was stored, and the change, if any, as a second document holding only it.
    void respuestaPerdidaYDocumentoCambiado_data() {
        QTest::addColumn<int>("clase");
        QTest::addColumn<bool>("cambiado");
        // Indexed by Clase, so the names must keep the order of that enum.
        const char* nombres[] = {"comanda", "orden de compra", "recepcion",  "devolucion",
                                 "ajuste",  "gasto",           "cotizacion", "pago a cuenta"};
        for (int c = Comanda; c <= Pago; ++c) {
            QTest::newRow(qPrintable(QString::fromLatin1(nombres[c]) + " cambiada")) << c << true;
            QTest::newRow(qPrintable(QString::fromLatin1(nombres[c]) + " sin cambio")) << c << false;
        }
    }
    void respuestaPerdidaYDocumentoCambiado() {
        QFETCH(int, clase);
        QFETCH(bool, cambiado);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Llena(env);
        const TCaso k = Caso(env, clase);
        // Only c goes through the relay. The checks made with env read the database without
        // depending on the answers being held.
        TRelevoRetenible relevo(env.Puerto());
        QVERIFY(relevo.Listo());
        TConexionBD c;
        ApuntaAlRelevo(c, env, relevo);

        const QString token = TTokenDocumento::Genera();
        relevo.RetieneRespuestas(true);
        // Stays false if the store returns normally or fails with a definite error, so the check
        // below accepts nothing but an unknown outcome.
        bool incierto = false;
        try {
            k.Guarda(c, token, false);
        } catch (const ErrorBD& e) {
            incierto = e.ResultadoIncierto();
        }
        QVERIFY(incierto);
        // The answers must flow again before settling, because Liquida has to hear from the server
        // through this same connection.
        relevo.RetieneRespuestas(false);
        TDocumentoIncierto<int> pendiente;
        pendiente.Registra(1, k.Clase, token, 0);

        // Until the server can be asked nothing is settled.
        TConexionBD sinServidor;
        // Nothing is expected to listen on port 1 of the local machine, so the question gets no
        // answer.
        sinServidor.ServerUri = QStringLiteral("http://127.0.0.1:1/ReglasNegocio/Quorvandel/");
        const TDesenlaceIncierto espera = pendiente.Liquida(sinServidor);
        QCOMPARE(espera.estado, Estado::SigueIncierta);
        QVERIFY2(espera.Mensaje.startsWith("El servidor aún no responde: no se sabe si " + k.Clase.Nombre),
                 qPrintable(espera.Mensaje));
        // The document must still be pending after the failed attempt, or the next call would have
        // nothing to ask about.
        QVERIFY(pendiente.Pendiente());

        const TDesenlaceIncierto d = pendiente.Liquida(c);
        QCOMPARE(d.estado, Estado::Guardada);
        QVERIFY(!pendiente.Pendiente());
        QCOMPARE(d.Folio, qint64(1));
        // The closing words agree in gender with the document's name, hence the choice by
        // Femenino.
        QVERIFY2(d.Mensaje.endsWith(QStringLiteral("anterior sí quedó %1 con el folio 1")
                                        .arg(k.Clase.Femenino ? "registrada" : "registrado")),
                 qPrintable(d.Mensaje));
        QCOMPARE(env.Valor(k.Documentos).toInt(), 1);
        if (k.Ticket) {
            // Removes any ticket left by an earlier row, so that a ticket that was never written
            // can't be mistaken for this one.
            QFile::remove(TTicketPDF::RutaArchivo());
            const QString ticket = k.Ticket(c, d.Folio);
            for (const QString& t : k.EnTicket)
                QVERIFY2(ticket.contains(t), qPrintable(t + " en: " + ticket));
            for (const QString& t : k.FueraDelTicket)
                QVERIFY2(!ticket.contains(t), qPrintable(t + " en: " + ticket));
        }

        // Called for unchanged documents too: it must then answer false and leave the count at 1,
        // while a change answers true and brings it to 2.
        QCOMPARE(k.GuardaResto(c, d.Folio, cambiado), cambiado);
        QCOMPARE(env.Valor(k.Documentos).toInt(), cambiado ? 2 : 1);
        if (cambiado)
            QCOMPARE(env.Valor(k.Resto).toString(), k.RestoEsperado);
    }

    // The opening every screen's settling shares: without a connection or a pending document nothing is
    // asked and nothing is said; a server that does not answer keeps the document pending and the screen
    // is told why, once.
    void aperturaDeLaLiquidacion_data() {
        QTest::addColumn<bool>("pendiente");
        QTest::addColumn<bool>("conexion");
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("avisos");
        QTest::newRow("sin conexión") << true << false << int(Estado::Ninguna) << 0;
        QTest::newRow("nada pendiente") << false << true << int(Estado::Ninguna) << 0;
        QTest::newRow("servidor mudo") << true << true << int(Estado::SigueIncierta) << 1;
    }

    void aperturaDeLaLiquidacion() {
        QFETCH(bool, pendiente);
        QFETCH(bool, conexion);
        QFETCH(int, estado);
        QFETCH(int, avisos);
        TDocumentoIncierto<int> incierto;
        if (pendiente)
            incierto.Registra(1, TClaseDocumento{QStringLiteral("Gasto"), QStringLiteral("el gasto"), false},
                              TTokenDocumento::Genera(), 0);
        TConexionBD sinServidor;
        sinServidor.ServerUri = QStringLiteral("http://127.0.0.1:1/ReglasNegocio/Quorvandel/");
        QStringList dichos;
        // The connection is passed as a pointer here so that null can mean there is none; the
        // second argument receives what the screen would show.
        const TDesenlaceIncierto d =
            incierto.Liquida(conexion ? &sinServidor : nullptr, [&](const QString& m) { dichos << m; });
        QCOMPARE(int(d.estado), estado);
        QCOMPARE(dichos.size(), avisos);
        if (avisos > 0)
            QCOMPARE(dichos.first(), d.Mensaje);
        // In all three rows the pending state ends as it began, since without an answer from the
        // server nothing may be dropped.
        QCOMPARE(incierto.Pendiente(), pendiente);
    }

    // The store failed on the server and its answer was lost: the token is not there, so the document
    // on screen may be stored with it, once.
    void respuestaPerdidaDeUnDocumentoNoGuardado() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Llena(env);
        const TCaso k = Caso(env, Gasto);
        TRelevoRetenible relevo(env.Puerto());
        TConexionBD c;
        ApuntaAlRelevo(c, env, relevo);
        // The trigger aborts the insert, so no expense is written. The server's error is held by
        // the relay like any other answer, and the client learns only that none came.
        env.Sql(
            "Create Trigger FallaDePrueba Before Insert On Gastos Begin Select Raise(Abort, 'falla'); End");
        const QString token = TTokenDocumento::Genera();
        relevo.RetieneRespuestas(true);
        QVERIFY_THROWS_EXCEPTION(ErrorBD, k.Guarda(c, token, false));
        relevo.RetieneRespuestas(false);
        // Dropped before the retry below, which would otherwise fail in the same way.
        env.Sql("Drop Trigger FallaDePrueba");
        TDocumentoIncierto<int> pendiente;
        pendiente.Registra(1, k.Clase, token, 0);
        QCOMPARE(pendiente.Liquida(c).estado, Estado::NoGuardada);
        // Learning that the token isn't stored is also a final answer, so nothing stays pending.
        QVERIFY(!pendiente.Pendiente());
        // The same token is used on purpose, twice: the first call stores the expense and the
        // second finds it there, so the count stays at 1.
        k.Guarda(c, token, false);
        k.Guarda(c, token, false);
        QCOMPARE(env.Valor(k.Documentos).toInt(), 1);
    }

    // What the user added after the lost answer, line by line: a line equal to a stored one keeps only
    // what it exceeds it by.
    void excedente_data() {
        QTest::addColumn<QVector<TLineaComanda>>("carrito");
        // Each expected line reads diner:product x quantity, so 1:4x1 is one of product 4 for
        // diner 1.
        QTest::addColumn<QString>("nuevas");
        const TLineaComanda a = Plato(1, "ARROZ", 1), b = Plato(2, "FRIJOL", 2);
        TLineaComanda a3 = a, aOtro = a, aNota = a, aSin = a;
        // Three against the one stored leaves two, hence 1:1x2 below.
        a3.Cantidad = 3;
        aOtro.Comensal = 2;
        // A different note or ingredient list makes it another line, so its full quantity is new
        // although the product and the diner match.
        aNota.Descripcion = QStringLiteral("Nota: sin sal");
        aSin.Ingredientes = {{1, "C1", "CEBOLLA", 1, false, false}};
        QTest::newRow("sin cambio") << QVector<TLineaComanda>{a, b} << "";
        QTest::newRow("otro platillo") << QVector<TLineaComanda>{a, b, Plato(4, "QUESO", 1)} << "1:4x1";
        QTest::newRow("mas cantidad") << QVector<TLineaComanda>{a3, b} << "1:1x2";
        QTest::newRow("otro comensal") << QVector<TLineaComanda>{a, b, aOtro} << "2:1x1";
        QTest::newRow("otra nota") << QVector<TLineaComanda>{aNota, b} << "1:1x1";
        QTest::newRow("sin un ingrediente") << QVector<TLineaComanda>{aSin, b} << "1:1x1";
        // A dish taken off the cart yields nothing: the result holds only additions and never a
        // negative quantity.
        QTest::newRow("quitado") << QVector<TLineaComanda>{b} << "";
    }
    void excedente() {
        QFETCH(QVector<TLineaComanda>, carrito);
        QFETCH(QString, nuevas);
        QStringList r;
        // The stored side is the same for every row, one ARROZ for diner 1 and one FRIJOL for
        // diner 2; only the cart varies.
        for (const TLineaComanda& l :
             TGuardaComanda::LineasNuevas({Plato(1, "ARROZ", 1), Plato(2, "FRIJOL", 2)}, carrito))
            r << QStringLiteral("%1:%2x%3").arg(l.Comensal).arg(l.ProductoID).arg(l.Cantidad);
        QCOMPARE(r.join(' '), nuevas);
    }
};

QTEST_MAIN(TstDocumentosInciertos)
#include "tst_documentos_inciertos.moc"
