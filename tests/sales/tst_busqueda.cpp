/*
 * Exercises the sale search end to end over one database: reading what was typed, finding rows,
 * deciding what to do with them, and wording the entries shown in the list. Two fixture companies
 * are filled once, company 1 with products that hit particular rules and company 3 with mixed
 * spellings, and the tests then just query them. A typed text goes through Interpreta, which tells
 * quotation codes from search text; Busca turns text into rows; Resuelve adds, lists or refuses
 * them on a sale engine local to the test. Expected ids depend on the fixture's descriptions,
 * because rows come back sorted by them.
 */
#include <QtTest>

#include "ComparaDinero.h"

#include "TEntornoPrueba.h"
#include "catalogue/logic/ProductosBD.h"
#include "core/data/TConexionBD.h"
#include "core/rules/TMotorVenta.h"
#include "sales/logic/BusquedaProductos.h"
#include "sales/logic/TDatosVerificador.h"

// Qt Test carries column values in QVariant, so both enums have to be registered as metatypes
// before addColumn and QFETCH can use them; the macro must stand at global scope, outside the
// anonymous namespace.
Q_DECLARE_METATYPE(TPeticionBusqueda::Tipo)
Q_DECLARE_METATYPE(TDesenlaceBusqueda::Tipo)

namespace {

// A small shop: two milks (one with two photos and ranges), names with "%", "_", "\" and an apostrophe,
// an inactive product, one priced 0, an open-price service, one out of stock and one whose currency is
// gone.
void LlenaTienda(TEntornoPrueba& env) {
    env.Sql("insert into Unidades (id, empresaID, unidad) values (1, 1, 'PIEZA')");
    env.Sql("insert or replace into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioCompra, "
            "tipoCambioVenta, multiplica) values (1, 1, 'PESOS', 'MXN', 1, 1, 1)");
    // The unusual rows serve cases further down. Product 11 repeats the code and barcode of
    // product 1 under company 2, so a search that ignored the company would return two rows for
    // that barcode. Product 8 points at currency 99, which is not inserted, and product 10 does
    // not manage stock. Changing a description can change the sorted ids the tests expect.
    env.Sql(
        "insert into Productos (id, empresaID, clave, producto, codigoBarra, unidad, moneda, precio, "
        "precio2, "
        "precio3, precio4, precio5, Existencia, manejaInventarios, precioAbierto, porcentajeImpuesto, "
        "activo, "
        "pCompra, IEPS) values "
        "(1, 1, 'L001', 'LECHE ENTERA', '7501000000017', 1, 1, 20, 19, 18, 17, 16, 10, 1, 0, 16, 1, 12, 0), "
        "(2, 1, 'L002', 'LECHE DESLACTOSADA', '7501000000024', 1, 1, 25, 24, 23, 22, 21, 8, 1, 0, 0, 1, 15, "
        "0),"
        "(3, 1, 'A_1', 'ATUN 50% MAS', '7501000000031', 1, 1, 30, 30, 30, 30, 30, 5, 1, 0, 0, 1, 20, 0), "
        "(4, 1, 'R001', 'ARROZ', '7501000000048', 1, 1, 10, 10, 10, 10, 10, 5, 1, 0, 0, 0, 5, 0), "
        "(5, 1, 'P001', 'PAN DULCE', '7501000000055', 1, 1, 0, 0, 0, 0, 0, 5, 1, 0, 0, 1, 0, 0), "
        "(6, 1, 'S001', 'SERVICIO TECNICO', '7501000000062', 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0), "
        "(7, 1, 'J001', 'JABON', '7501000000079', 1, 1, 9, 9, 9, 9, 9, -2, 1, 0, 0, 1, 5, 0), "
        "(8, 1, 'C001', 'CLAVO', '7501000000086', 1, 99, 3, 3, 3, 3, 3, 50, 1, 0, 0, 1, 1, 0), "
        "(9, 1, 'H001', 'CAFE O''HARA', '7501000000093', 1, 1, 40, 40, 40, 40, 40, 3, 1, 0, 0, 1, 30, 0), "
        "(10, 1, 'B001', 'CORTE A\\B', '7501000000109', 1, 1, 5, 5, 5, 5, 5, 3, 0, 0, 0, 1, 2, 0), "
        "(11, 2, 'L001', 'LECHE DE OTRA EMPRESA', '7501000000017', 1, 1, 20, 20, 20, 20, 20, 3, 1, 0, 0, 1, "
        "1, "
        "0)");
    env.Sql("insert into ProductosRangosPrecios (empresaID, productoID, rango, precioVenta) values "
            "(1, 1, 1, 19.5), (1, 1, 10, 18)");
    // Position 2 goes in before position 1, so a search that took the first photo stored would
    // return 0202 and fail the check for 0101.
    env.Sql("insert into ProductosFotos (ID, Posicion, Miniatura) values (1, 2, X'0202'), (1, 1, X'0101')");
}

// Company 3 holds descriptions in every spelling the catalogue receives: cleaned by an older clean-up,
// upper-cased a to z by the product editor ("SúPER"), and as typed in an Excel cell.
void LlenaAcentos(TEntornoPrueba& env) {
    env.Sql("insert into Unidades (id, empresaID, unidad) values (3, 3, 'PIEZA')");
    env.Sql("insert or replace into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioCompra, "
            "tipoCambioVenta, multiplica) values (3, 3, 'PESOS', 'MXN', 1, 1, 1)");
    // Every row has a price above 0, a stock of 10 and an existing currency, so a single match is
    // added rather than refused and the outcome depends on spelling alone.
    env.Sql(QString::fromUtf8(
        "insert into Productos (id, empresaID, clave, producto, codigoBarra, unidad, moneda, precio, "
        "Existencia, manejaInventarios, precioAbierto, activo) values "
        "(21, 3, 'K021', 'CAFE SOLUBLE 200 G', '7502000000021', 3, 3, 98, 10, 1, 0, 1), "
        "(22, 3, 'K022', 'CAFÉ DE OLLA SEÑORITA', '7502000000022', 3, 3, 60, 10, 1, 0, 1), "
        "(23, 3, 'K023', 'PIÑA EN ALMÍBAR', '7502000000023', 3, 3, 35, 10, 1, 0, 1), "
        "(24, 3, 'K024', 'CHILES JALAPEÑOS 220 G', '7502000000024', 3, 3, 18, 10, 1, 0, 1), "
        "(25, 3, 'K025', 'ARROZ SúPER 1 KG', '7502000000025', 3, 3, 30, 10, 1, 0, 1), "
        "(26, 3, 'K026', 'atún aleta amarilla', '7502000000026', 3, 3, 40, 10, 1, 0, 1), "
        "(27, 3, 'K027', 'AGUA PINGÜINO', '7502000000027', 3, 3, 12, 10, 1, 0, 1)"));
}

// The ids of any search's rows, in order.
template <typename T> QString Ids(const QVector<T>& filas) {
    // Works for the rows of the sale search, the product list and the price checker alike, since
    // it needs nothing but an ID member. No rows gives an empty string, which is what the cases
    // without matches expect.
    QStringList ids;
    for (const auto& f : filas)
        ids << QString::number(f.ID);
    return ids.join(QLatin1Char(','));
}

} // namespace

// The slots share one environment, filled in initTestCase and only queried afterwards, so they can
// run in any order or alone. Carts live in local TMotorVenta objects and do not carry over from
// one case to the next.
class TstBusqueda : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void busqueda_data();
    void busqueda();
    void todoElCatalogo();
    void acentosEnElVerificadorYLaListaDeProductos();
    void cualquierGrafia_data();
    void cualquierGrafia();
    void unaCoincidenciaEnUnViaje();
    void resuelve_data();
    void resuelve();
    void entrada_data();
    void entrada();

private:
    std::unique_ptr<TEntornoPrueba> env_;
};

void TstBusqueda::initTestCase() {
    env_ = std::make_unique<TEntornoPrueba>();
    QVERIFY2(env_->Listo(), qPrintable(env_->Error()));
    LlenaTienda(*env_);
    LlenaAcentos(*env_);
}

void TstBusqueda::busqueda_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<TPeticionBusqueda::Tipo>("tipo");
    QTest::addColumn<QString>("ids"); // search results in order, for a text
    QTest::addColumn<int>("folio");
    QTest::addColumn<QString>("mensaje");
    using T = TPeticionBusqueda::Tipo;

    QTest::newRow("vacío") << "   " << T::Vacia << "" << 0 << "";
    QTest::newRow("clave") << "L001" << T::Texto << "1" << 0 << "";
    QTest::newRow("código de barra con blancos") << "  7501000000024 " << T::Texto << "2" << 0 << "";
    QTest::newRow("descripción, por nombre") << "leche" << T::Texto << "2,1" << 0 << "";
    // The digits 000000 occur in all of company 1's barcodes, so this row returns its nine active
    // products and pins the order: ATUN, CAFE, CLAVO, CORTE, JABON, LECHE DESLACTOSADA, LECHE
    // ENTERA, PAN, SERVICIO.
    QTest::newRow("parte del código de barra") << "000000" << T::Texto << "3,9,8,10,7,2,1,5,6" << 0 << "";
    // As a LIKE wildcard, % would match all nine active products; taken literally it is found only
    // in ATUN 50% MAS. The _ rows below work the same way, with A_1 as the one code that holds it.
    QTest::newRow("% es literal") << "%" << T::Texto << "3" << 0 << "";
    QTest::newRow("_ es literal") << "A_1" << T::Texto << "3" << 0 << "";
    QTest::newRow("_ solo") << "_" << T::Texto << "3" << 0 << "";
    QTest::newRow("\\ es literal") << "\\" << T::Texto << "10" << 0 << "";
    QTest::newRow("apóstrofo") << "O'HARA" << T::Texto << "9" << 0 << "";
    QTest::newRow("acento y minúsculas, como se guarda") << "atún" << T::Texto << "3" << 0 << "";
    QTest::newRow("inactivo no aparece") << "ARROZ" << T::Texto << "" << 0 << "";
    QTest::newRow("sin coincidencias") << "ZAFIRO" << T::Texto << "" << 0 << "";
    QTest::newRow("inyección") << "' or 1=1 --" << T::Texto << "" << 0 << "";
    QTest::newRow("QR de cotización") << "QVCotizacion@125" << T::Cotizacion << "" << 125 << "";
    QTest::newRow("QR con texto antes") << "abcQVCotizacion@125" << T::Cotizacion << "" << 125 << "";
    QTest::newRow("QR con blancos") << "  QVCotizacion@7  " << T::Cotizacion << "" << 7 << "";
    // The whole remainder after the @ has to be a number: 12A is not cut down to 12, and the folio
    // stays 0 while the message quotes the remainder as typed.
    QTest::newRow("folio no numérico")
        << "QVCotizacion@12A" << T::FolioInvalido << "" << 0 << "El folio de la cotización no es válido: 12A";
    QTest::newRow("folio vacío") << "QVCotizacion@" << T::FolioInvalido << "" << 0
                                 << "El folio de la cotización no es válido: ";
    QTest::newRow("folio 0") << "QVCotizacion@0" << T::FolioInvalido << "" << 0
                             << "El folio de la cotización no es válido: 0";
    // The folio follows the first "@", wherever the prefix stands.
    QTest::newRow("@ antes del prefijo") << "a@QVCotizacion@5" << T::FolioInvalido << "" << 0
                                         << "El folio de la cotización no es válido: QVCotizacion@5";
}

void TstBusqueda::busqueda() {
    QFETCH(QString, texto);
    QFETCH(TPeticionBusqueda::Tipo, tipo);
    QFETCH(QString, ids);
    QFETCH(int, folio);
    QFETCH(QString, mensaje);
    // Interpreta takes no connection, so quotation codes are recognised without a search. Busca
    // gets p.texto, the text as interpreted, while MensajeFolioInvalido takes the raw text and
    // finds the bad folio in it by itself.
    const TPeticionBusqueda p = BusquedaProductos::Interpreta(texto);
    QCOMPARE(p.tipo, tipo);
    QCOMPARE(p.folio, folio);
    if (tipo == TPeticionBusqueda::Tipo::FolioInvalido)
        QCOMPARE(BusquedaProductos::MensajeFolioInvalido(texto), mensaje);
    if (tipo == TPeticionBusqueda::Tipo::Texto) {
        const BusquedaProductos b(&env_->Conexion(), 1);
        QCOMPARE(Ids(b.Busca(p.texto)), ids);
    }
}

// The price checker and the product list look texts up the way the catalogue stores them.
void TstBusqueda::acentosEnElVerificadorYLaListaDeProductos() {
    TDatosVerificador verificador(env_->Conexion(), 1);
    const auto v = verificador.Busca(QString::fromUtf8("atún 50"), false);
    QCOMPARE(v.size(), 1);
    QCOMPARE(v[0].ID, 3);
    const auto l = ProductosBD(&env_->Conexion()).Busca(1, QString::fromUtf8("Atún"));
    QCOMPARE(l.size(), 1);
    QCOMPARE(l[0].ID, 3);
}

// Stored and typed spellings meet whatever their accents and capitals: the sale search (also the kiosk's
// and the quote's), the product list and the price checker answer the same rows, and only the one product
// the text names is ever added on its own.
void TstBusqueda::cualquierGrafia_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<TDesenlaceBusqueda::Tipo>("desenlace");
    using T = TDesenlaceBusqueda::Tipo;
    // Expected outcomes follow the number of ids: two mean a list, one means the product is added,
    // none means no results. A plain cafe matches both CAFE SOLUBLE and CAFÉ DE OLLA, while cafe
    // de olla narrows it to 22.
    const struct {
        const char *texto, *ids;
        T desenlace;
    } casos[] = {
        {"café", "21,22", T::Lista}, // never CAFE SOLUBLE alone
        {"CAFÉ", "21,22", T::Lista},
        {"cafe", "21,22", T::Lista},
        {"cafe de olla", "22", T::Agregado},
        {"Café de Olla", "22", T::Agregado},
        {"señorita", "22", T::Agregado},
        {"senorita", "22", T::Agregado},
        {"almíbar", "23", T::Agregado},
        {"almibar", "23", T::Agregado},
        {"ALMIBAR", "23", T::Agregado},
        {"piña", "23", T::Agregado},
        {"pina", "23", T::Agregado},
        {"PIÑA", "23", T::Agregado},
        {"jalapeños", "24", T::Agregado},
        {"JALAPENOS", "24", T::Agregado},
        {"súper", "25", T::Agregado},
        {"super", "25", T::Agregado},
        {"SÚPER", "25", T::Agregado},
        {"ATUN", "26", T::Agregado}, // stored in lower case with its accent
        {"Atún Aleta", "26", T::Agregado},
        {"pinguino", "27", T::Agregado},
        {"pingüino", "27", T::Agregado},
        {"piñata", "", T::SinResultados},
    };
    for (const auto& c : casos)
        QTest::newRow(c.texto) << QString::fromUtf8(c.texto) << c.ids << c.desenlace;
}

void TstBusqueda::cualquierGrafia() {
    QFETCH(QString, texto);
    QFETCH(QString, ids);
    QFETCH(TDesenlaceBusqueda::Tipo, desenlace);
    const auto filas = BusquedaProductos(&env_->Conexion(), 3).Busca(texto);
    QCOMPARE(Ids(filas), ids);
    QCOMPARE(Ids(ProductosBD(&env_->Conexion()).Busca(3, texto)), ids);
    TDatosVerificador verificador(env_->Conexion(), 3);
    QCOMPARE(Ids(verificador.Busca(texto, false)), ids);

    // Mode 1 leaves prices without added tax, as entrada shows: 20.00 in mode 1 against 23.20 in
    // mode 2 for the same product at 16 %.
    TMotorVenta motor;
    motor.ManejoIVA = 1;
    const auto d = BusquedaProductos::Resuelve(motor, filas);
    QCOMPARE(d.tipo, desenlace);
    if (desenlace == TDesenlaceBusqueda::Tipo::Agregado) {
        QCOMPARE(motor.Detalles().RecordCount(), 1);
        QCOMPARE(motor.Detalles().Renglon(0).ID, ids.toInt());
    } else {
        QCOMPARE(motor.Detalles().RecordCount(), 0);
    }
}

void TstBusqueda::todoElCatalogo() {
    const BusquedaProductos b(&env_->Conexion(), 1);
    // The text is ignored; every active product of the company, by description.
    const auto filas = b.Busca(QStringLiteral("L001"), true);
    QCOMPARE(Ids(filas), QStringLiteral("3,9,8,10,7,2,1,5,6"));
    // The full catalogue comes without alta, which unaCoincidenciaEnUnViaje finds filled for a
    // lone match.
    for (const auto& f : filas)
        QVERIFY(!f.alta);
    const auto jabon = filas.at(4);
    QCOMPARE(jabon.Existencia, 0.0); // -2 in stock reads 0
}

void TstBusqueda::unaCoincidenciaEnUnViaje() {
    const BusquedaProductos b(&env_->Conexion(), 1);
    // The counter belongs to TConexionBD as a whole and may already stand above zero, so the test
    // measures the difference from here. Another query between the two readings would break the
    // expected count of 1.
    const quint64 antes = TConexionBD::Solicitudes();
    const auto filas = b.Busca(QStringLiteral("7501000000017"));
    QCOMPARE(TConexionBD::Solicitudes() - antes, quint64(1));
    QCOMPARE(filas.size(), 1);
    const TFilaBusqueda& f = filas.first();
    QVERIFY(f.alta);
    QCOMPARE(f.alta->Foto, QByteArray("\x01\x01", 2)); // the lowest position
    QCOMPARE(f.alta->abreviacionPAC, QStringLiteral("MXN"));
    QCOMPARE(f.alta->pCompra, 12.0);
    QCOMPARE(f.rangos.size(), 2);
    // Ranges arrive highest first, although the fixture inserts them lowest first. For 1 unit the
    // range from 10 does not apply and the range from 1 does, which is how the line gets 19.5
    // instead of the list price 20.
    QCOMPARE(f.rangos.at(0).Rango, 10.0);
    QCOMPARE(f.rangos.at(1).precioVenta, 19.5);

    // The engine adds it without a data source: nothing more is asked of the server.
    TMotorVenta motor;
    motor.ManejoIVA = 1;
    const auto d = BusquedaProductos::Resuelve(motor, filas);
    QCOMPARE(d.tipo, TDesenlaceBusqueda::Tipo::Agregado);
    QCOMPARE(TConexionBD::Solicitudes() - antes, quint64(1));
    const auto& r = motor.Detalles().Renglon(0);
    QCOMPARE(r.Precio, 19.5); // the range from 1 unit
    QCOMPARE(r.PLista, 1);
    QCOMPARE(r.Existencia, 10.0);
    QCOMPARE(r.Precio3, 18.0);
    QCOMPARE(r.clave, QStringLiteral("L001"));
}

void TstBusqueda::resuelve_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("sinExistencias"); // the company sells without stock
    QTest::addColumn<double>("enCarrito");    // units of the product already in the cart
    QTest::addColumn<TDesenlaceBusqueda::Tipo>("tipo");
    QTest::addColumn<QString>("mensaje");
    using T = TDesenlaceBusqueda::Tipo;
    const QString sinExist = QStringLiteral("No se permite vender SIN existencias");

    QTest::newRow("nada") << "ZAFIRO" << false << 0.0 << T::SinResultados
                          << "No se localizaron registros con esa Información";
    QTest::newRow("varias") << "LECHE" << false << 0.0 << T::Lista << "";
    QTest::newRow("precio 0") << "PAN DULCE" << false << 0.0 << T::Rechazo
                              << "No se permite introducir Productos con Precio <= 0";
    QTest::newRow("precio abierto") << "SERVICIO" << false << 0.0 << T::Agregado << "";
    QTest::newRow("sin existencia") << "JABON" << false << 0.0 << T::Rechazo << sinExist;
    QTest::newRow("sin existencia permitido") << "JABON" << true << 0.0 << T::Agregado << "";
    // ATUN has 5 in stock and the check counts what is already in the cart: 5 + 1 exceeds it and
    // is refused, while 4 + 1 in the next row equals it and is accepted. CORTE has 3 in stock and
    // 3 in the cart but does not manage stock, so a fourth goes in.
    QTest::newRow("existencia agotada en el carrito") << "ATUN" << false << 5.0 << T::Rechazo << sinExist;
    QTest::newRow("cabe una más") << "ATUN" << false << 4.0 << T::Agregado << "";
    QTest::newRow("no lleva inventario") << "CORTE" << false << 3.0 << T::Agregado << "";
    QTest::newRow("su moneda ya no existe")
        << "CLAVO" << false << 0.0 << T::NoLocalizado << "No se localizaron Productos con el identificador: ";
}

void TstBusqueda::resuelve() {
    QFETCH(QString, texto);
    QFETCH(bool, sinExistencias);
    QFETCH(double, enCarrito);
    QFETCH(TDesenlaceBusqueda::Tipo, tipo);
    QFETCH(QString, mensaje);
    const BusquedaProductos b(&env_->Conexion(), 1);
    const auto filas = b.Busca(texto);
    TMotorVenta motor;
    motor.ManejoIVA = 1;
    motor.PermiteSinExistencias = sinExistencias;
    if (enCarrito > 0) {
        TRenglonDetalle r;
        r.ID = filas.first().ID;
        r.Cantidad = D(enCarrito);
        motor.Detalles().Agrega(r);
    }
    const auto d = BusquedaProductos::Resuelve(motor, filas);
    QCOMPARE(d.tipo, tipo);
    QCOMPARE(d.mensaje, mensaje);
    // value(0) gives a default row when nothing was found, where first() would not be allowed. A
    // refusal must leave the quantity as it was: ATUN goes from 4 to 5 when accepted and stays at
    // 5 when refused.
    QCOMPARE(motor.Detalles().CantidadTotalProducto(filas.value(0).ID),
             enCarrito + (tipo == TDesenlaceBusqueda::Tipo::Agregado ? 1 : 0));
}

void TstBusqueda::entrada_data() {
    QTest::addColumn<int>("manejoIVA");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QString>("insignia");
    // All rows price LECHE ENTERA, whose levels 1 to 5 are 20, 19, 18, 17 and 16 with 16 % tax.
    // Modes 2 and 3 show the tax included: 20 x 1.16 = 23.20 and, at level 5, 16 x 1.16 = 18.56.
    // Mode 7, which is none of the others, gives an empty text.
    QTest::newRow("modo 1, nivel 1") << 1 << 1 << "20.00";
    QTest::newRow("modo 4, nivel 3") << 4 << 3 << "18.00";
    QTest::newRow("modo 2 con IVA") << 2 << 1 << "23.20";
    QTest::newRow("modo 3 con IVA") << 3 << 5 << "18.56";
    QTest::newRow("modo desconocido") << 7 << 1 << "";
}

void TstBusqueda::entrada() {
    QFETCH(int, manejoIVA);
    QFETCH(int, nivel);
    QFETCH(QString, insignia);
    const BusquedaProductos b(&env_->Conexion(), 1);
    const auto filas = b.Busca(QStringLiteral("L00"));
    QCOMPARE(filas.size(), 2);
    // L00 matches codes L001 and L002; LECHE DESLACTOSADA sorts first, so LECHE ENTERA is the
    // second row.
    const TFilaBusqueda& entera = filas.at(1);
    QCOMPARE(BusquedaProductos::Insignia(entera, nivel, manejoIVA), insignia);
    QCOMPARE(BusquedaProductos::TextoEntrada(entera, false, true),
             QStringLiteral("L001 LECHE ENTERA 10 PIEZA"));
    // With both flags swapped the entry becomes rich text, loses the code and puts the stock on
    // its own line.
    QCOMPARE(BusquedaProductos::TextoEntrada(entera, true, false),
             QStringLiteral("<b>LECHE ENTERA<br><font color=\"#008000\">10 PIEZA</font></b>"));
}

QTEST_MAIN(TstBusqueda)
#include "tst_busqueda.moc"
