#include <QtTest>

#include "ComparaDinero.h"

#include <QRandomGenerator>

#include "GuardaVentaPrueba.h"
#include "core/rules/TMotorVenta.h"
#include "sales/logic/CobroVenta.h"
#include "sales/logic/TAjustesVenta.h"

using namespace GuardaVentaPrueba;

namespace {

// A decimal held apart from TDinero, to check it: n × 10^-e in 128 bits.
struct Exacto {
    __int128 n = 0;
    int e = 0;

    static __int128 Potencia(int k) {
        __int128 p = 1;
        while (k-- > 0)
            p *= 10;
        return p;
    }
    Exacto A(int escala) const { return {n * Potencia(escala - e), escala}; }
    Exacto operator*(Exacto o) const { return {n * o.n, e + o.e}; }
    Exacto operator+(Exacto o) const {
        const int k = std::max(e, o.e);
        return {A(k).n + o.A(k).n, k};
    }
    // Half away from zero to `d` decimals (e ≥ d).
    static __int128 Redondea(__int128 n, __int128 divisor) {
        const __int128 q = (n < 0 ? -n : n);
        const __int128 r = (q + divisor / 2) / divisor;
        return n < 0 ? -r : r;
    }
    Exacto R(int d) const { return e <= d ? A(d) : Exacto{Redondea(n, Potencia(e - d)), d}; }
    TDinero Dinero() const { return TDinero::DeMillonesimas(static_cast<int64_t>(R(6).n)); }
};

struct Linea {
    int64_t q;    // thousandths
    int64_t p;    // thousandths
    int64_t d;    // hundredths of a percent
    int iva;      // percent
    int64_t ieps; // tenths of a percent
};

Linea Aleatoria(QRandomGenerator& g) {
    Linea l;
    l.q = g.bounded(3) == 0 ? g.bounded(1, 5000) : 1000 * g.bounded(1, 6);
    // Mostly prices in cents, some with a half cent and beyond.
    l.p = g.bounded(4) == 0 ? g.bounded(1, 200000) : 10 * g.bounded(1, 100000);
    l.d = g.bounded(3) == 0 ? g.bounded(0, 5001) : 0;
    l.iva = g.bounded(3) == 0 ? 0 : 16;
    const int64_t ieps[] = {0, 0, 80, 265};
    l.ieps = ieps[g.bounded(4)];
    return l;
}

// The document figures by their formulas: a line's values are exact products rounded once to 6
// decimals (its VAT taken on its net value to 6 decimals), and each document figure is the sum of its
// lines' values rounded once to 2; in mode 1 the unit price is the price without VAT to 6 decimals.
TTotalesDocumento Figuras(const QVector<Linea>& lineas, int modo) {
    Exacto importe, descuento, ieps, iva;
    const Exacto centesimo{1, 2};
    for (const Linea& l : lineas) {
        const Exacto q{l.q, 3};
        Exacto p{l.p, 3};
        if (modo == 1)
            p = {Exacto::Redondea(__int128(l.p) * 1000 * 100, 100 + l.iva), 6};
        const Exacto d{l.d, 2};
        const Exacto neto = Exacto{100, 0} + Exacto{-l.d, 2};
        const Exacto e{l.ieps, 1};
        const Exacto i{l.iva, 0};
        importe = importe + (q * p).R(6);
        descuento = descuento + (d * q * p * centesimo).R(6);
        ieps = ieps + (e * q * p * neto * centesimo * centesimo).R(6);
        if (modo >= 1 && modo <= 3)
            iva = iva + ((q * p * neto * centesimo).R(6) * i * centesimo).R(6);
        // The VAT on the IEPS in every mode, mode 4 included.
        if (l.iva > 0)
            iva = iva + (i * e * q * p * neto * centesimo * centesimo * centesimo).R(6);
    }
    TTotalesDocumento t;
    t.ImporteDocumento = t.SubtotalDocumento = importe.R(2).Dinero();
    t.DescuentoDocumento = descuento.R(2).Dinero();
    t.IepsDocumento = ieps.R(2).Dinero();
    t.IvaDocumento = iva.R(2).Dinero();
    t.TotalDocumento = t.SubtotalDocumento - t.DescuentoDocumento + t.IepsDocumento + t.IvaDocumento;
    return t;
}

TRenglonDetalle Renglon(const Linea& l, int posicion) {
    TRenglonDetalle r = GuardaVentaPrueba::Renglon(posicion % 2 == 0 ? 1 : 4, 1, 1, posicion);
    r.Cantidad = TDinero::DeMillonesimas(l.q * 1000);
    r.Precio = TDinero::DeMillonesimas(l.p * 1000);
    r.PCompra = r.Precio / TDinero(2);
    r.Descuento = TDinero::DeMillonesimas(l.d * 10000);
    r.porcentajeImpuesto = l.iva;
    r.ieps = TDinero::DeMillonesimas(l.ieps * 100000);
    r.Moneda = 1;
    return r;
}

} // namespace

// Seeded random carts: the engine's figures are the exact sums of their lines rounded once, and a sale
// stored through the real server keeps in its header what the checkout showed.
class TstDineroPropiedad : public QObject {
    Q_OBJECT

private slots:
    void carritosAleatorios() {
        QRandomGenerator g(20260316);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        const int carritos = 3000, guardados = 40;
        for (int k = 0; k < carritos; ++k) {
            const int modo = g.bounded(1, 5);
            QVector<Linea> lineas;
            TMotorVenta motor;
            motor.ManejoIVA = modo;
            motor.FijaMonedaDocumento({true, 1, true, 1});
            for (int i = 0, n = g.bounded(1, 9); i < n; ++i) {
                lineas << Aleatoria(g);
                motor.Detalles().Agrega(Renglon(lineas.back(), i + 1));
            }
            const TTotalesDocumento t = motor.TotalizaVentaActual();
            const TTotalesDocumento f = Figuras(lineas, modo);
            const QByteArray donde = QStringLiteral("carrito %1, modo %2").arg(k).arg(modo).toUtf8();
            QVERIFY2(t.SubtotalDocumento == f.SubtotalDocumento, donde);
            QVERIFY2(t.DescuentoDocumento == f.DescuentoDocumento, donde);
            QVERIFY2(t.IepsDocumento == f.IepsDocumento, donde);
            QVERIFY2(t.IvaDocumento == f.IvaDocumento, donde);
            QVERIFY2(t.TotalDocumento == f.TotalDocumento,
                     donde + " total " + t.TotalDocumento.Literal().toUtf8() + " en vez de " +
                         f.TotalDocumento.Literal().toUtf8());
            if (k >= guardados || t.TotalDocumento <= 0)
                continue;

            // Paid in cash, rounded up to the next peso: the change is the rest.
            TCobroVenta cobro;
            cobro.CargaFormasPago({{1, "EFECTIVO", "01", 1}, {2, "TARJETA", "04", 1}}, 1);
            cobro.FijaTotales(t);
            TCobroVenta::Entrada e;
            e.Total = t.TotalDocumento;
            cobro.Entra(e);
            const TDinero efectivo = TDinero(static_cast<int>(t.TotalDocumento.Millonesimas() / 1000000) + 1);
            QVERIFY(cobro.TecleaImporte(TCobroVenta::PrimeraFilaPago + 1, efectivo.Literal()));
            QCOMPARE(cobro.EtiquetaCambio(), "Cambio= " + (efectivo - t.TotalDocumento).Moneda());
            QCOMPARE(cobro.RevisaFinal({11, true, "1", "0", 0, {}}, nullptr), QString());
            TAjustesVenta ajustes;
            const TDatosCierreVenta d = Cierre(cobro, motor, ajustes, t, 11, "1");
            const TResultadoCierre r = CierraVenta(d, env.Conexion());
            QVERIFY2(r.Almacenada, qPrintable(r.Mensaje));
            const TResultadoBD h = env.Sql("Select subtotalRemision, descuento, ivaRemision, iepsRemision, "
                                           "totalRemision, montoPagado From Remision Where folio = :folio",
                                           {{":folio", r.Folio.toInt()}});
            QCOMPARE(h.Filas.size(), 1);
            const QVector<QVariant>& c = h.Filas[0];
            // The summary rows: Importe, Descuento, Subtotal, IVA, IEPS.
            QCOMPARE(TDinero::DeVariant(c[0]).Moneda(), cobro.Fila(cobro.FilaResumen(0)).Description);
            QCOMPARE(TDinero::DeVariant(c[1]).Moneda(), cobro.Fila(cobro.FilaResumen(1)).Description);
            QCOMPARE((TDinero::DeVariant(c[0]) - TDinero::DeVariant(c[1])).Moneda(),
                     cobro.Fila(cobro.FilaResumen(2)).Description);
            QCOMPARE(TDinero::DeVariant(c[2]).Moneda(), cobro.Fila(cobro.FilaResumen(3)).Description);
            QCOMPARE(TDinero::DeVariant(c[3]).Moneda(), cobro.Fila(cobro.FilaResumen(4)).Description);
            QCOMPARE(TDinero::DeVariant(c[4]), cobro.Total());
            QCOMPARE(TDinero::DeVariant(c[5]), cobro.Total());
        }
    }
};

QTEST_MAIN(TstDineroPropiedad)
#include "tst_dinero_propiedad.moc"
