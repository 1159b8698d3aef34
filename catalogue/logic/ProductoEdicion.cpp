/*
 * Checks what the product editor typed, decides what happens to the photo, and reads and saves one
 * company's products. Configuracion gives the defaults for a new product and Lee the stored values
 * of an existing one; ValidaProducto and DecideFoto hold the rules that come before a save.
 * Inserta and Modifica take their common values from Parametros and their common column names from
 * ColumnasComunes, so the two lists have to agree. Both put the product statement, the audit and
 * the photo steps into one TPlanRegistro and store it with Guarda.
 */
#include "catalogue/logic/ProductoEdicion.h"

#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TPlanRegistro.h"

QString ValidaProducto(const TRequeridosProducto& r, bool nuevo,
                       const std::function<bool(const QString&)>& claveExiste) {
    if (r.clave.trimmed().isEmpty())
        return QStringLiteral("No especificó la Clave del Producto");
    // Only a new product is looked up: an existing one would find its own key and be refused. An
    // empty callback skips the lookup, since calling an empty std::function throws.
    if (nuevo && claveExiste && claveExiste(r.clave.trimmed()))
        return QStringLiteral("Ya existe esa Clave del Producto");
    if (r.producto.trimmed().isEmpty())
        return QStringLiteral("No especificó la Descripción del Producto");
    if (r.unidad.trimmed().isEmpty())
        return QStringLiteral("No especificó la Unidad de Medida del Producto");
    if (r.moneda.trimmed().isEmpty())
        return QStringLiteral("No especificó la Moneda del Producto");
    if (r.claveSAT.trimmed().isEmpty())
        return QStringLiteral("No especificó la Clave del SAT del Producto");
    // Measured after trimming, so " 01010101 " counts 8 and passes while "0101010" counts 7 and is
    // refused.
    if (r.claveSAT.trimmed().size() != 8)
        return QStringLiteral("La Clave del SAT debe contener 8 dígitos");
    return QString();
}

AccionFoto DecideFoto(bool nuevo, int estado, bool hayFotoNueva) {
    // A new photo wins over the state: estado 2 with a fresh picture gives Guarda, as when the
    // user removes the old photo and then picks another.
    if (hayFotoNueva)
        return AccionFoto::Guarda;
    // A removal counts only for an existing product; a new one with estado 2 has no stored photo
    // to delete and gives Nada.
    return !nuevo && estado == 2 ? AccionFoto::Elimina : AccionFoto::Nada;
}

TConfiguracionProductos ProductoEdicionBD::Configuracion() const {
    TConsultaBD q(c_);
    // The join repeats the Configura values on each currency row. The company needs a row in both
    // tables: if either has none, the result is empty and the struct's defaults are returned. The
    // subquery gives 42 when the highest product id is 41, and 1 when the company has no products.
    q.SQL.append(
        "Select A.ID, A.descripcion, A.tipoCambioVenta, A.multiplica, ifnull(B.monedaIDProductos, 0) as "
        "MonedaDefaultProductos, ifnull(B.unidadIDProductos, 0) as UnidadMedidaDefaultProductos, "
        "ifnull(B.claveSATProductos, 0) as claveSATProductos, ifnull(B.lotesYCaducidades, 0) as "
        "lotesYCaducidades, ifnull(B.series, 0) as series, ifnull(B.CapInvInicial, 0) as CapInvInicial, "
        "ifnull(B.AutoNumeraCatalogosProductos, 0) as AutoNumeraCatalogosProductos, (Select "
        "ifnull(max(P.id), "
        "0) + 1 From Productos P Where P.empresaID = A.empresaID) as idProducto From Monedas A, Configura B "
        "Where A.empresaID = :EmpresaID and B.empresaID = A.empresaID Order By A.ID");
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    TConfiguracionProductos r;
    for (q.First(); !q.Eof(); q.Next())
        r.Monedas.append({q.FieldByName("ID").AsInteger(), q.FieldByName("descripcion").AsString(),
                          TDinero::DeVariant(q.FieldByName("tipoCambioVenta").Value()),
                          q.FieldByName("multiplica").AsInteger() != 0});
    if (r.Monedas.isEmpty())
        return r;
    // The loop left the dataset past its last row, so it goes back to the first to read the
    // settings joined to it.
    q.First();
    r.unidadDefault = q.FieldByName("UnidadMedidaDefaultProductos").AsInteger();
    r.monedaDefault = q.FieldByName("MonedaDefaultProductos").AsInteger();
    r.claveSAT = q.FieldByName("claveSATProductos").AsString();
    if (r.claveSAT == QLatin1String("0"))
        r.claveSAT.clear(); // ifnull's 0 stands for "no default key"
    r.lotesYCaducidades = q.FieldByName("lotesYCaducidades").AsInteger() == 1;
    r.series = q.FieldByName("series").AsInteger() == 1;
    r.capInvInicial = q.FieldByName("CapInvInicial").AsInteger() == 1;
    r.autoNumera = q.FieldByName("AutoNumeraCatalogosProductos").AsInteger() == 1;
    // A figure read at this moment, not a reserved id: another insert can take it. Inserta sends
    // no id column and returns the id that its own save yields.
    r.idProducto = q.FieldByName("idProducto").AsInteger();
    return r;
}

std::optional<TProductoLeido> ProductoEdicionBD::Lee(int productoID) const {
    TConsultaBD q(c_);
    // The photo's position is tested in the join and not in the Where, so a product without a
    // photo still comes back, with Foto and Miniatura null.
    q.SQL.append(
        "Select A.Clave, A.Producto, A.PCompra, A.Precio, A.Precio2, A.Precio3, A.Precio4, A.Precio5, "
        "A.Unidad, A.Existencia, A.PrecioAbierto, A.PorcentajeImpuesto, A.DatoAdicional1, A.IEPS, "
        "substring(A.CodigoBarra, 1, 150) as CodigoBarra, A.BonificaPuntos, A.PorcentajeBonificacion, "
        "A.Maximo, A.Minimo, A.Moneda, A.EsPaquete, A.ManejaInventarios, A.ClaveSAT, A.MostrarKioskoPV, "
        "A.Recurrente, A.Activo, A.RequiereAutorizacionVenta, A.ManejaSeries, A.Caduca, A.Peso, "
        "A.UtilizaBascula, B.Foto, B.Miniatura From Productos A Left Outer Join ProductosFotos B On A.id = "
        "B.ID and B.Posicion = 1 Where A.empresaID = :EmpresaID And A.ID = :ProductoID");
    q.SetParam("EmpresaID", empresaID_);
    q.SetParam("ProductoID", productoID);
    q.Open();
    // An id that belongs to another company ends here too, because the Where asks for both.
    if (q.IsEmpty())
        return std::nullopt;
    TProductoLeido r;
    TProductoEdicion& p = r.Datos;
    auto t = [&](const char* c) { return q.FieldByName(c).AsString(); };
    auto n = [&](const char* c) { return q.FieldByName(c).AsFloat(); };
    auto m = [&](const char* c) { return TDinero::DeVariant(q.FieldByName(c).Value()); };
    auto b = [&](const char* c) { return q.FieldByName(c).AsInteger() == 1; };
    p.clave = t("Clave");
    p.producto = t("Producto");
    p.claveSAT = t("ClaveSAT");
    p.datoAdicional1 = t("DatoAdicional1");
    p.codigoBarra = t("CodigoBarra");
    p.unidad = q.FieldByName("Unidad").AsInteger();
    p.moneda = q.FieldByName("Moneda").AsInteger();
    p.existencia = n("Existencia");
    p.pCompra = m("PCompra");
    p.manejaInventarios = b("ManejaInventarios");
    p.requiereAutorizacionVenta = b("RequiereAutorizacionVenta");
    p.manejaSeries = b("ManejaSeries");
    p.esPaquete = b("EsPaquete");
    p.recurrente = b("Recurrente");
    p.caduca = b("Caduca");
    p.mostrarKioskoPV = b("MostrarKioskoPV");
    p.utilizaBascula = b("UtilizaBascula");
    p.bonificaPuntos = b("BonificaPuntos");
    p.activo = b("Activo");
    // The first price column has no number, so precio[0] is Precio and precio[4] is Precio5;
    // Parametros writes them back by the same indexes.
    const char* precios[5] = {"Precio", "Precio2", "Precio3", "Precio4", "Precio5"};
    for (int i = 0; i < 5; ++i)
        p.precio[i] = m(precios[i]);
    p.precioAbierto = q.FieldByName("PrecioAbierto").AsInteger() == 1 ? 1 : 0;
    p.porcentajeImpuesto = m("PorcentajeImpuesto");
    p.ieps = m("IEPS");
    p.porcentajeBonificacion = m("PorcentajeBonificacion");
    p.maximo = n("Maximo");
    p.minimo = n("Minimo");
    p.peso = n("Peso");
    r.Foto = q.FieldByName("Foto").AsBytes();
    r.Miniatura = q.FieldByName("Miniatura").AsBytes();
    return r;
}

bool ProductoEdicionBD::ClaveExiste(const QString& clave) const {
    TConsultaBD q(c_);
    q.SQL.append("Select Clave From Productos Where Clave = :clave And EmpresaID = :EmpresaID");
    q.SetParam("clave", clave.left(255));
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    return !q.IsEmpty();
}

namespace {
// The columns both statements write besides stock and cost, with their values.
TParametrosBD Parametros(const TProductoEdicion& p) {
    // The placeholders built from ColumnasComunes take their values from here, so a column added
    // there needs an entry in this list. Flags go out as 1 or 0, matching the test for 1 in Lee.
    TParametrosBD q;
    q.push_back({"Clave", p.clave.trimmed()});
    q.push_back({"Producto", p.producto.trimmed()});
    q.push_back({"Unidad", p.unidad});
    q.push_back({"Moneda", p.moneda});
    q.push_back({"ClaveSAT", p.claveSAT.trimmed()});
    q.push_back({"ManejaInventarios", p.manejaInventarios ? 1 : 0});
    q.push_back({"RequiereAutorizacionVenta", p.requiereAutorizacionVenta ? 1 : 0});
    q.push_back({"ManejaSeries", p.manejaSeries ? 1 : 0});
    q.push_back({"EsPaquete", p.esPaquete ? 1 : 0});
    q.push_back({"Recurrente", p.recurrente ? 1 : 0});
    q.push_back({"Caduca", p.caduca ? 1 : 0});
    q.push_back({"MostrarKioskoPV", p.mostrarKioskoPV ? 1 : 0});
    q.push_back({"UtilizaBascula", p.utilizaBascula ? 1 : 0});
    q.push_back({"Precio", p.precio[0].AVariant()});
    q.push_back({"Precio2", p.precio[1].AVariant()});
    q.push_back({"Precio3", p.precio[2].AVariant()});
    q.push_back({"Precio4", p.precio[3].AVariant()});
    q.push_back({"Precio5", p.precio[4].AVariant()});
    q.push_back({"PrecioAbierto", p.precioAbierto});
    q.push_back({"PorcentajeImpuesto", p.porcentajeImpuesto.AVariant()});
    q.push_back({"IEPS", p.ieps.AVariant()});
    q.push_back({"DatoAdicional1", p.datoAdicional1.trimmed()});
    q.push_back({"CodigoBarra", p.codigoBarra.trimmed()});
    q.push_back({"BonificaPuntos", p.bonificaPuntos ? 1 : 0});
    q.push_back({"PorcentajeBonificacion", p.porcentajeBonificacion.AVariant()});
    q.push_back({"Maximo", p.maximo});
    q.push_back({"Minimo", p.minimo});
    q.push_back({"Peso", p.peso});
    q.push_back({"Activo", p.activo ? 1 : 0});
    return q;
}

// Inserta turns "clave" into a column and ":clave", Modifica into "clave = :clave". Stock and cost
// are left out because Modifica writes them only on request. The names are joined into the SQL
// text, so they must stay fixed literals.
const char* const ColumnasComunes[] = {"clave",
                                       "producto",
                                       "unidad",
                                       "moneda",
                                       "claveSAT",
                                       "manejaInventarios",
                                       "requiereAutorizacionVenta",
                                       "manejaSeries",
                                       "esPaquete",
                                       "Recurrente",
                                       "caduca",
                                       "MostrarKioskoPV",
                                       "utilizaBascula",
                                       "precio",
                                       "precio2",
                                       "precio3",
                                       "precio4",
                                       "precio5",
                                       "precioAbierto",
                                       "porcentajeImpuesto",
                                       "IEPS",
                                       "datoAdicional1",
                                       "codigoBarra",
                                       "bonificaPuntos",
                                       "porcentajeBonificacion",
                                       "maximo",
                                       "minimo",
                                       "Peso",
                                       "activo"};
} // namespace

void ProductoEdicionBD::GuardaFoto(TPlanRegistro& plan, AccionFoto foto) {
    // Id() returns SQL text that is joined into the statements, not a bound value, so the same
    // steps serve a new product, whose id is unknown while the plan is built, and an existing one.
    const QString id = TPlanRegistro::Id();
    if (foto == AccionFoto::Elimina) {
        // No position is named, so every photo row of the product goes, not only position 1.
        plan.Agrega("Delete From ProductosFotos Where ID = " + id);
        return;
    }
    if (foto != AccionFoto::Guarda)
        return;
    // The stored position-1 row is rewritten when there is one, so a product never gets a second.
    plan.Agrega("Update ProductosFotos Set Foto = :Foto, Miniatura = :Miniatura Where ID = " + id +
                " And Posicion = 1");
    // changes() is SQLite's count of rows touched by the last completed write, so this has to
    // follow the Update with no other write between them. With a stored photo the Update changes 1
    // row and the Select yields nothing; without one it changes 0 and the row is inserted.
    plan.Agrega("Insert Into ProductosFotos (ID, Posicion, Foto, Miniatura) Select " + id +
                ", 1, :Foto, :Miniatura Where changes() = 0");
}

// The default token is made anew at each call, so a caller that repeats a failed save and wants
// the product stored once has to pass the same token itself.
int ProductoEdicionBD::Inserta(int usuarioID, int lineaID, const TProductoEdicion& p, AccionFoto foto,
                               const QByteArray& imagen, const QByteArray& miniatura,
                               const QString& token) const {
    QStringList columnas{"empresaID", "linea", "usuarioID", "existencia", "pCompra"};
    for (const char* c : ColumnasComunes)
        columnas << QString::fromLatin1(c);
    QStringList valores;
    for (const QString& c : columnas)
        valores << ":" + c;
    TParametrosBD v = Parametros(p);
    // The photo bytes are supplied even when foto is Nada; the steps that GuardaFoto adds decide
    // whether they are written.
    v.append({{"empresaID", empresaID_},
              {"linea", lineaID},
              {"usuarioID", usuarioID},
              {"existencia", p.existencia},
              {"pCompra", p.pCompra.AVariant()},
              {"Foto", imagen},
              {"Miniatura", miniatura}});
    TPlanRegistro plan = TPlanRegistro::Alta(empresaID_, token, v);
    plan.Agrega("Insert Into Productos (" + columnas.join(", ") + ") Values (" + valores.join(", ") + ")");
    // Comes after the Insert and before the photo steps, which refer to the new product through
    // Id().
    plan.TomaId();
    plan.Audita(usuarioID, TiposAuditoria::Insercion, p.producto.trimmed(),
                ModulosSistema::CatalogosProductos);
    GuardaFoto(plan, foto);
    return int(plan.Guarda(*c_).Exige());
}

bool ProductoEdicionBD::Modifica(int usuarioID, int productoID, const TProductoEdicion& p,
                                 bool escribeExistencia, bool escribeCosto, AccionFoto foto,
                                 const QByteArray& imagen, const QByteArray& miniatura,
                                 const QString& token) const {
    QStringList asignaciones;
    for (const char* c : ColumnasComunes)
        asignaciones << QString::fromLatin1(c) + " = :" + QString::fromLatin1(c);
    // Suppose the editor opened with stock 10 and a sale brings it to 8. With escribeExistencia
    // false the Update does not name the column and 8 stays; with true the editor's figure
    // replaces it.
    if (escribeExistencia)
        asignaciones << "existencia = :existencia";
    if (escribeCosto)
        asignaciones << "pCompra = :pCompra";
    TParametrosBD v = Parametros(p);
    v.append({{"existencia", p.existencia},
              {"pCompra", p.pCompra.AVariant()},
              {"EmpresaID", empresaID_},
              {"ProductoID", productoID},
              {"Foto", imagen},
              {"Miniatura", miniatura}});
    // One condition serves the existence check and the Update, so both look at the same row, and
    // the company id keeps another company's product out of reach.
    const QString donde = " Where empresaID = :EmpresaID and id = :ProductoID";
    TPlanRegistro plan =
        TPlanRegistro::Cambio(empresaID_, token, productoID, "Select 1 From Productos" + donde, v);
    plan.Agrega("Update Productos Set " + asignaciones.join(", ") + donde);
    plan.Audita(usuarioID, TiposAuditoria::Actualizacion, p.producto.trimmed(),
                ModulosSistema::CatalogosProductos);
    GuardaFoto(plan, foto);
    const TRegistroGuardado g = plan.Guarda(*c_);
    // A product deleted meanwhile is an expected outcome, answered with false before Exige, which
    // is left to raise the other failures.
    if (g.estado == TRegistroGuardado::Estado::NoExiste)
        return false;
    g.Exige();
    return true;
}
