#include "server/InicializaBD.h"

#include "common/EmpresaInicial.h"
#include "server/ConexionSQLite.h"
#include "server/EsquemaBD.h"
#include "server/HashContrasena.h"
#include "server/Migraciones.h"
#include "server/TiendaDemo.h"

#include <memory>
#include <openssl/rand.h>
#include <stdexcept>

namespace velantro {

namespace {

// The migration whose statements point a company's configuration at its own catalogues.
constexpr int kMigracionCatalogos = 20;

struct CierraConexion {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

bool EjecutaSQL(sqlite3* db, const char* sql, std::string& error) {
    char* mensaje = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &mensaje) == SQLITE_OK)
        return true;
    error = mensaje ? mensaje : sqlite3_errmsg(db);
    sqlite3_free(mensaje);
    return false;
}

// Runs one statement with its values bound as text (NULL for nullptr), so nothing typed on the
// command line is ever spliced into SQL.
bool EjecutaCon(sqlite3* db, const char* sql, std::initializer_list<const std::string*> valores,
                std::string& error) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    int i = 1;
    for (const std::string* v : valores) {
        if (v)
            sqlite3_bind_text(s, i, v->c_str(), static_cast<int>(v->size()), SQLITE_TRANSIENT);
        ++i;
    }
    const bool bien = sqlite3_step(s) == SQLITE_DONE;
    if (!bien)
        error = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return bien;
}

// Data means any table a user created before the schema was applied, or any company or user after.
bool TieneDatos(sqlite3* db, std::string& error) {
    const char* sql = EsquemaBD::Version(db) == 0
                          ? "SELECT count(*) FROM sqlite_master"
                          : "SELECT (SELECT count(*) FROM Empresa) + (SELECT count(*) FROM Usuarios)";
    sqlite3_stmt* s = nullptr;
    bool tiene = true;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        tiene = sqlite3_column_int64(s, 0) != 0;
    else
        error = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return tiene;
}

// Both demo companies carry the whole company record, stored as the company editor stores it, so every
// ticket and document opens with a name and an address and the company page saves as it stands.
const char* const kDemo = R"(
UPDATE Empresa SET nombreEmpresaLargo = 'ABARROTES Y PAPELERIA LA ESQUINA',
    razonSocial = 'LA ESQUINA COMERCIAL SA DE CV', Rfc = 'ECO010101AB1', FERegimenFiscal = '601', telefono = '3331234567',
    email = 'CONTACTO@LAESQUINA.MX', calleDomicilio = 'AV. INDEPENDENCIA', numeroExterior = '1250',
    numeroInterior = 'A', colonia = 'CENTRO', localidad = 'GUADALAJARA', municipio = 'GUADALAJARA',
    referenciaDomicilio = 'FRENTE AL JARDIN', codigoPostal = '44100', estado = 'JALISCO', pais = 'MEXICO'
    WHERE empresaID = 1;
INSERT INTO Empresa (empresaID, nombreEmpresaCorto, nombreEmpresa, nombreEmpresaLargo, razonSocial, Rfc,
    FERegimenFiscal, telefono, email, calleDomicilio, numeroExterior, colonia, localidad, municipio,
    codigoPostal, estado, pais, esHombre, activo)
    VALUES (2, 'RESTAURANTE DEMO', 'Restaurante Demostración, S.A. de C.V.', 'RESTAURANTE EL PORTAL DE LA PLAZA',
    'RESTAURANTE DEMOSTRACION SA DE CV', 'RDE010101AB1', '601', '3339876543', 'RESERVAS@ELPORTAL.MX',
    'CALLE MORELOS', '88', 'CENTRO', 'TLAQUEPAQUE', 'SAN PEDRO TLAQUEPAQUE', '45500', 'JALISCO', 'MEXICO',
    1, 1);
INSERT INTO Configura (ID, empresaID, controlRestaurantes, DecimalesCantKioskoPV) VALUES (2, 2, 1, 3);
INSERT INTO UsuariosEmpresa (usuarioID, empresaID) SELECT usuarioID, 2 FROM Usuarios WHERE nUsuario = 'admin';
)";

// The restaurant demo: two dining areas with tables, a kitchen and a bar that prepare the dishes of a
// small menu, a kit dish whose ingredients can be removed, and the tickets switched on. The company has
// its own peso (currencies are rows of each company): every statement that prices a dish joins it.
const char* const kDemoRestaurante = R"(
INSERT INTO Monedas (ID, empresaID, descripcion, AbreviacionPAC, tipoCambioCompra, tipoCambioVenta, decimales,
    multiplica) VALUES (9101, 2, 'PESO MEXICANO', 'MXN', 1, 1, 2, 1);
UPDATE Configura SET clienteDefaultRem = 9101, desglosarem = 4, imprimeComandaAlGrabar = 1, imprimeCuentaAlPagar = 1,
    monedaIDRem = 9101, monedaIDCot = 9101, clienteDefaultCot = 9101,
    feMetodoIDRem = (SELECT id FROM FEMetodosPago WHERE empresaID = 2 AND claveSAT = '01' ORDER BY id LIMIT 1)
    WHERE empresaID = 2;
INSERT INTO Clientes (Id, empresaID, nombre, razonSocial, rfc, cp, feUsoCFDI, FERegimenFiscal, personaFisica,
    precioVenta, EsHombre, pais) VALUES (9101, 2, 'PUBLICO EN GENERAL', 'PUBLICO EN GENERAL', 'XAXX010101000',
    '00000', 'S01', '616', 1, 1, 1, 'MEXICO');
INSERT INTO Unidades (id, empresaID, usuarioID, unidad, claveSAT) VALUES (9101, 2, 1, 'PIEZA', 'H87');
INSERT INTO AreasComida (ID, empresaID, area, padre) VALUES (9101, 2, 'SALON', 0), (9102, 2, 'TERRAZA', 0),
    (9103, 2, 'COCINA', 0), (9104, 2, 'BARRA', 0);
INSERT INTO NodosComida (empresaID, area, clave, descripcion, numeroPersonas, tipo, activo) VALUES
    (2, 9101, '1', 'MESA 1', 4, 0, 1), (2, 9101, '2', 'MESA 2', 2, 1, 1), (2, 9101, '3', 'MESA 3', 6, 2, 1),
    (2, 9102, '4', 'MESA 4', 4, 3, 1), (2, 9102, '5', 'MESA 5', 8, 4, 1);
INSERT INTO Lineas (id, empresaID, linea, padre) VALUES (9101, 2, 'PLATILLOS', 0), (9102, 2, 'BEBIDAS', 0),
    (9103, 2, 'INGREDIENTES', 0);
INSERT INTO Productos (id, empresaID, linea, clave, producto, unidad, moneda, precio, porcentajeImpuesto, activo,
    MostrarKioskoPV, AreaComida, esPaquete) VALUES
    (9101, 2, 9101, 'R-TACOS', 'TACOS AL PASTOR', 9101, 9101, 35, 16, 1, 1, 9103, 0),
    (9102, 2, 9101, 'R-HAMB', 'HAMBURGUESA', 9101, 9101, 89.5, 16, 1, 1, 9103, 1),
    (9103, 2, 9101, 'R-SOPA', 'SOPA DE TORTILLA', 9101, 9101, 55, 16, 1, 1, 9103, 0),
    (9104, 2, 9102, 'R-AGUA', 'AGUA DE JAMAICA', 9101, 9101, 18.5, 16, 1, 1, 9104, 0),
    (9105, 2, 9102, 'R-CAFE', 'CAFE DE OLLA', 9101, 9101, 25, 16, 1, 1, 9104, 0),
    (9106, 2, 9103, 'R-PAN', 'PAN', 9101, 9101, 0, 16, 1, 0, NULL, 0),
    (9107, 2, 9103, 'R-QSO', 'QUESO', 9101, 9101, 0, 16, 1, 0, NULL, 0),
    (9108, 2, 9103, 'R-CEB', 'CEBOLLA', 9101, 9101, 0, 16, 1, 0, NULL, 0);
INSERT INTO ProductosPaquetes (empresaID, id, posicion, clave, cantidad, compuestoBase) VALUES
    (2, 9102, 1, 'R-PAN', 1, 1), (2, 9102, 2, 'R-QSO', 1, 0), (2, 9102, 3, 'R-CEB', 1, 0);
)";

// A few stored documents of every kind on the day the demo database is made, so the record viewer
// has something to list, cancel and reprint. Folios start at 1 as the company's counters do; the
// counters are moved past them.
const char* const kDemoDocumentos = R"(
-- The documents sell and buy products of the demo catalogue (its lines, costs and stock), so a drill-down
-- or a reprint shows real lines: P0017 REFRESCO COLA 600 ML at 18 (cost 12.60, VAT 16 %), P0015
-- GALLETAS MARIAS 170 G at 16 (cost 11.20).
CREATE TEMP TABLE DemoProducto AS SELECT clave, id FROM Productos WHERE empresaID = 1 AND clave IN ('P0015', 'P0017');
INSERT INTO Clientes (Id, empresaID, nombre, razonSocial, rfc, cp, feUsoCFDI, FERegimenFiscal, personaFisica,
    email, calle, numeroExterior, colonia, municipio, telefono, EsHombre, precioVenta, limiteCredito, diasCredito,
    Puntos, pais) VALUES (9001, 1, 'JUAN PEREZ LOPEZ', 'JUAN PEREZ LOPEZ', 'PELJ800101AB1', '44100', 'G03', '612',
    1, 'JUAN@EJEMPLO.MX', 'CALLE HIDALGO', '45', 'CENTRO', 'GUADALAJARA', '3335551234', 1, 1, 5000, 30, 0, 'MEXICO');
-- A credit limit well above the open balance of its receipt, so a receipt on credit passes.
INSERT INTO Proveedores (id, empresaID, usuarioID, nombre, email, esHombre, razonSocial, rfc, limiteCredito, calle,
    numeroExterior, colonia, municipio, cp, estado, telefono, contacto, pais)
    VALUES (9001, 1, 1, 'DISTRIBUIDORA DEL VALLE', 'VENTAS@DELVALLE.MX', 1, 'DISTRIBUIDORA DEL VALLE SA DE CV',
            'DVA010101AB1', 20000, 'CARRETERA A CHAPALA', '3400', 'EL VERGEL', 'TLAJOMULCO', '45640',
            (SELECT id FROM Estados WHERE estado = 'JALISCO'), '3337654321', 'ROBERTO DIAZ', 'MEXICO');
INSERT INTO NodosComida (id, empresaID, area, clave, descripcion, numeroPersonas, tipo, activo, status)
    VALUES (9001, 1, 0, 'M1', 'MESA 1', 4, 0, 1, 1);

INSERT INTO Cotizacion (empresaID, folio, fecha, usuarioID, vendedor, cliente, moneda, totalCotizacion, vigencia,
    observaciones) VALUES (1, 1, datetime('now', 'localtime'), 1, 1, 9001, 1, 52, 15, 'Precios especiales');
INSERT INTO CotizacionDetalle (id, cotizacion, producto, empresaID, cantidad, precio, importe, descuento, clave,
    posicion, pLista, moneda)
    SELECT 1, 1, id, 1, 2, 18, 36, 0, clave, 1, 1, 1 FROM DemoProducto WHERE clave = 'P0017'
    UNION ALL SELECT 1, 1, id, 1, 1, 16, 16, 0, clave, 2, 1, 1 FROM DemoProducto WHERE clave = 'P0015';

-- The sales notes as the sale store writes them with the company's prices that include VAT (tax mode 1): the
-- line price and amount without VAT, the header's subtotal, VAT, cost and amount paid, the default method
-- (cash) on the header, and the cash note's payment row. The note on credit was paid 30 on account later.
CREATE TEMP TABLE DemoEfectivo AS SELECT min(id) AS id FROM FEMetodosPago WHERE empresaID = 1 AND claveSAT = '01';
INSERT INTO Remision (empresaID, folio, fecha, vendedor, cliente, observaciones, descuento, cancelada, pagada,
    fechaPago, descontoExistencias, fechaCaptura, subtotalRemision, ivaRemision, totalRemision, iepsRemision,
    moneda, tipoCambio, montoPagado, feMetodoID, costoRemision, puntosRemision, usuarioID, saldoPendiente,
    plazoPago, pagoMixto, totalEnvio, calificacion, entregaDomicilio, enviada, entregada, totalPropina)
    SELECT 1, 1, datetime('now', 'localtime'), 1, 9001, 'Venta de mostrador', 0, 0, 1, datetime('now', 'localtime'),
        1, datetime('now', 'localtime'), 47.03, 4.97, 52, 0, 1, 1, 52, id, 36.4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0
        FROM DemoEfectivo
    UNION ALL SELECT 1, 2, datetime('now', 'localtime'), 1, 9001, 'A crédito', 0, 0, 0, NULL, 1,
        datetime('now', 'localtime'), 64, 0, 64, 0, 1, 1, 0, id, 44.8, 0, 1, 34, 30, 0, 0, 0, 0, 0, 1, 0
        FROM DemoEfectivo;
INSERT INTO RemisionDetalle (id, remision, producto, empresaID, cantidad, precio, descuento, importe, pCompra,
    porcentajeImpuesto, clave, posicion, ieps, nota, pLista, moneda, mesPagado)
    SELECT 1, 1, id, 1, 2, 15.517241, 0, 31.034482, 12.6, 16, clave, 1, 0, '', 1, 1, 0 FROM DemoProducto
        WHERE clave = 'P0017'
    UNION ALL SELECT 1, 1, id, 1, 1, 16, 0, 16, 11.2, 0, clave, 2, 0, '', 1, 1, 0 FROM DemoProducto
        WHERE clave = 'P0015'
    UNION ALL SELECT 2, 2, id, 1, 4, 16, 0, 64, 11.2, 0, clave, 1, 0, '', 1, 1, 0 FROM DemoProducto
        WHERE clave = 'P0015';
INSERT INTO RemisionPagos (remision, empresaID, feMetodoID, importe, moneda, utilizados)
    SELECT 1, 1, id, 52, 1, 52 FROM DemoEfectivo;
INSERT INTO PagosRemision (empresaID, folio, importe, idRemision, folioRemision, observaciones, cliente, feMetodoID,
    usuarioID, moneda, tipoCambio, descripcion, importeAplicado, factorAplicado, fecha)
    SELECT 1, 1, 30, 2, 2, 'Abono', 9001, id, 1, 1, 1, 'Pago a remisión 2', 30, 1, datetime('now', 'localtime')
        FROM DemoEfectivo;

INSERT INTO Comanda (id, empresaID, folio, nodoComida, vendedor, usuarioID, observaciones, numeroPersonas)
    VALUES (1, 1, 1, 9001, 1, 1, 'Mesa de la ventana', 2);
INSERT INTO ComandaDetalle (id, comanda, empresaID, producto, cantidad, posicion, numerocomensal, nota, seccion)
    SELECT 1, 1, 1, id, 2, 1, 1, '', 1 FROM DemoProducto WHERE clave = 'P0017';

INSERT INTO Requisicion (empresaID, folio, fecha, proveedor, observaciones, moneda, usuarioID, totalRequisicion)
    VALUES (1, 1, datetime('now', 'localtime'), 9001, 'Pedido semanal', 1, 1, 151.2);
INSERT INTO RequisicionDetalle (id, requisicion, clave, empresaID, cantidad, posicion, costo, importe)
    VALUES (1, 1, 'P0017', 1, 12, 1, 12.6, 151.2);
INSERT INTO OrdenCompra (empresaID, folio, fecha, proveedor, observaciones, totalOrdenCompra, pagada, saldoPendiente,
    plazoPago, moneda, usuarioID) VALUES (1, 1, datetime('now', 'localtime'), 9001, 'Entrega completa', 134.4, 0, 100,
    15, 1, 1);
INSERT INTO OrdenCompraDetalle (id, ordenCompra, clave, empresaID, cantidad, costo, descuento, importe, posicion)
    VALUES (1, 1, 'P0015', 1, 12, 11.2, 0, 134.4, 1);
INSERT INTO PagosOrdenCompra (empresaID, folio, importe, idOrdenCompra, folioOrdenCompra, observaciones, proveedor,
    feMetodoID, usuarioID, moneda, tipoCambio, descripcion, importeAplicado, factorAplicado, fecha)
    SELECT 1, 1, 34.4, 1, 1, 'Primer pago', 9001, id, 1, 1, 1, 'Pago a Orden de Compra1', 34.4, 1,
        datetime('now', 'localtime') FROM DemoEfectivo;
INSERT INTO DevolucionOrdenCompra (empresaID, folio, fecha, proveedor, observaciones, totalOrdenCompra, moneda,
    usuarioID) VALUES (1, 1, datetime('now', 'localtime'), 9001, 'Producto dañado', 11.2, 1, 1);
INSERT INTO DevolucionOrdenCompraDetalle (id, devolucionOrdenCompra, clave, empresaID, cantidad, costo, importe,
    posicion) VALUES (1, 1, 'P0015', 1, 1, 11.2, 11.2, 1);
INSERT INTO AjusteProductos (empresaID, folio, esAjusteEntrada, fecha, observaciones, usuarioID)
    VALUES (1, 1, 1, datetime('now', 'localtime'), 'Conteo físico', 1);
INSERT INTO AjusteProductosDetalle (id, posicion, clave, empresaID, cantidad) VALUES (1, 1, 'P0017', 1, 3);
INSERT INTO Gastos (empresaID, folio, observaciones, importe, moneda, tipoCambio, usuarioID, proveedor)
    VALUES (1, 1, 'Servicio de luz', 350, 1, 1, 1, 9001);
INSERT INTO FlujoEfectivo (tipoFlujo, usuarioID, empresaID, importe, comentarios) VALUES
    (0, 1, 1, 500, 'Fondo de caja'), (1, 1, 1, 120, 'Compra de garrafones');
DROP TABLE temp.DemoProducto;
DROP TABLE temp.DemoEfectivo;

UPDATE Configura SET FolioCot = 2, FolioRem = 3, folioPagosRemision = 2, FolioOC = 2, FolioRM = 2,
    FolioDevolucionOC = 2, FolioAjustes = 2, FolioGasto = 2, folioPagosOC = 2, folioComanda = 2 WHERE empresaID = 1;
-- The credit documents in pesos at rate 1: the accounts screens count each balance at its document's rate.
UPDATE Remision SET tipoCambio = 1 WHERE empresaID = 1 AND tipoCambio IS NULL;
UPDATE OrdenCompra SET tipoCambio = 1 WHERE empresaID = 1 AND tipoCambio IS NULL;
)";

// The documents name currency 1; its row comes with the currency catalogue when that table exists.
const char* const kDemoMoneda = R"(
INSERT INTO Monedas (ID, empresaID, descripcion, AbreviacionPAC)
    SELECT 1, 1, 'PESO MEXICANO', 'MXN' WHERE NOT EXISTS (SELECT 1 FROM Monedas WHERE ID = 1);
)";

// A demo sale must pass checkout as it stands: the peso at rate 1, the walk-in customer as the default
// customer, cash as the default method and the peso as the default currency.
const char* const kDemoVenta = R"(
UPDATE Monedas SET tipoCambioVenta = 1, tipoCambioCompra = 1, multiplica = 1
    WHERE empresaID = 1 AND ID = 1 AND ifnull(tipoCambioVenta, 0) = 0;
UPDATE Configura SET
    clienteDefaultRem = (SELECT Id FROM Clientes WHERE empresaID = 1 AND nombre = 'PUBLICO EN GENERAL'),
    monedaIDRem = 1,
    feMetodoIDRem = (SELECT id FROM FEMetodosPago WHERE empresaID = 1 AND claveSAT = '01' ORDER BY id LIMIT 1)
    WHERE empresaID = 1;
-- A demo quote too: the walk-in customer and the peso by default.
UPDATE Configura SET
    clienteDefaultCot = (SELECT Id FROM Clientes WHERE empresaID = 1 AND nombre = 'PUBLICO EN GENERAL'),
    monedaIDCot = 1
    WHERE empresaID = 1;
)";

bool ExisteTabla(sqlite3* db, const char* tabla) {
    sqlite3_stmt* s = nullptr;
    bool existe = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &s,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, tabla, -1, SQLITE_STATIC);
        existe = sqlite3_step(s) == SQLITE_ROW;
    }
    sqlite3_finalize(s);
    return existe;
}

bool SiembraDocumentos(sqlite3* db, std::string& error) {
    return EjecutaSQL(db, kDemoDocumentos, error) &&
           (!ExisteTabla(db, "Monedas") ||
            (EjecutaSQL(db, kDemoMoneda, error) && EjecutaSQL(db, kDemoVenta, error)));
}

bool EjecutaTexto(sqlite3* db, const std::string& sql, std::string& error) {
    return EjecutaSQL(db, sql.c_str(), error);
}

// What every company starts with and the demo does not bring its own of: the dining area and the
// print-settings row.
bool CatalogosEmpresaUno(sqlite3* db, std::string& error) {
    return EjecutaTexto(db, EmpresaInicial::AreaComida(1), error) &&
           EjecutaTexto(db, EmpresaInicial::Impresiones(1), error);
}

// A company made without the demo gets the peso, the unit, the walk-in customer and the root lines a
// new company gets; the demo stocks its own.
bool CatalogosSinDemo(sqlite3* db, std::string& error) {
    return EjecutaTexto(db, EmpresaInicial::MonedaPeso(1), error) &&
           EjecutaTexto(db, EmpresaInicial::UnidadPieza(1), error) &&
           EjecutaTexto(db, EmpresaInicial::ClientePublico(1), error) &&
           EjecutaTexto(db, EmpresaInicial::LineaProductos(1), error) &&
           EjecutaTexto(db, EmpresaInicial::LineaServicios(1), error);
}

// The configuration's currencies, payment methods, unit and customers pointed at the catalogues just
// written, by the very statements that mended the databases made before: one text, one behaviour.
bool ApuntaCatalogos(sqlite3* db, std::string& error) {
    for (const Migracion& m : MigracionesEmbebidas())
        if (m.numero == kMigracionCatalogos)
            return EjecutaTexto(db, m.sql, error);
    error = "falta la migración que apunta la configuración a los catálogos";
    return false;
}

} // namespace

std::string InicializaBD::GeneraContrasena(size_t largo) {
    static const char kAlfabeto[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    const unsigned n = sizeof kAlfabeto - 1;
    std::string contrasena;
    while (contrasena.size() < largo) {
        unsigned char b;
        if (RAND_bytes(&b, 1) != 1)
            throw std::runtime_error("sin fuente de números aleatorios");
        // Bytes past the last whole multiple of the alphabet are dropped so every letter is equally likely.
        if (b < 256 - 256 % n)
            contrasena += kAlfabeto[b % n];
    }
    return contrasena;
}

bool InicializaBD::Ejecuta(const OpcionesInicializacion& opciones, std::string& contrasenaGenerada,
                           std::string& error) {
    std::unique_ptr<sqlite3, CierraConexion> db(AbreConexionSQLite(opciones.rutaBD, true, error));
    if (!db)
        return false;
    std::string fallo;
    if (TieneDatos(db.get(), fallo)) {
        error = fallo.empty() ? "la base de datos " + opciones.rutaBD + " ya contiene datos" : fallo;
        return false;
    }
    if (!EsquemaBD::Aplica(db.get(), MigracionesEmbebidas(), error))
        return false;

    std::string contrasena = opciones.contrasenaAdmin;
    if (contrasena.empty())
        contrasena = contrasenaGenerada = GeneraContrasena();
    const std::string hash = HashContrasena::Genera(contrasena);
    const std::string nombre = opciones.nombreEmpresa.empty() ? "MI EMPRESA" : opciones.nombreEmpresa;

    // All or nothing: a half-seeded database would be refused by the next --init.
    if (!EjecutaSQL(db.get(), "BEGIN IMMEDIATE", error))
        return false;
    const bool bien =
        EjecutaCon(
            db.get(),
            "INSERT INTO Empresa (empresaID, nombreEmpresaCorto, nombreEmpresa, Rfc, esHombre, activo) "
            "VALUES (1, ?1, ?1, '', 1, 1)",
            {&nombre}, error) &&
        // Three quantity decimals, so a weighed 1.5 kg reads as such in the cart and on the ticket.
        EjecutaCon(db.get(), "INSERT INTO Configura (ID, empresaID, DecimalesCantKioskoPV) VALUES (1, 1, 3)",
                   {}, error) &&
        EjecutaCon(db.get(),
                   "INSERT INTO Usuarios (nombre, nUsuario, Contrasena, esAdmin, activo, accesaMovil) "
                   "VALUES ('ADMINISTRADOR', 'admin', ?1, 1, 1, 1)",
                   {&hash}, error) &&
        EjecutaCon(db.get(),
                   "INSERT INTO UsuariosEmpresa (usuarioID, empresaID) VALUES (last_insert_rowid(), 1)", {},
                   error) &&
        (opciones.demo
             ? EjecutaSQL(db.get(), kDemo, error) && LlenaTiendaDemo(db.get(), error) &&
                   SiembraDocumentos(db.get(), error) && EjecutaSQL(db.get(), kDemoRestaurante, error)
             : CatalogosSinDemo(db.get(), error)) &&
        CatalogosEmpresaUno(db.get(), error) && ApuntaCatalogos(db.get(), error) &&
        EjecutaSQL(db.get(), "COMMIT", error);
    if (!bien) {
        std::string ignorado;
        EjecutaSQL(db.get(), "ROLLBACK", ignorado);
        contrasenaGenerada.clear();
    }
    return bien;
}

} // namespace velantro
