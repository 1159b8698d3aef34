/*
 * Reads and writes one company's dining areas, tables and product assignments. Reads set the SQL
 * text and bound parameters on a TConsultaBD, open it and copy its rows into plain structs.
 * Deletes carry their own conditions to the database, because what the screen read earlier may
 * have changed on another device. Inserts and the table edit go through a TPlanRegistro with the
 * caller's token. EdicionNodo holds the editor's rules without touching the database; its texts
 * become numbers in ValoresNodo just before a save.
 */
#include "restaurant/logic/AreasComidaBD.h"

#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TPlanBorrado.h"
#include "core/rules/TPlanRegistro.h"

namespace {

// Copies the row the dataset stands on, so the caller must have opened it and made sure there is
// one. The queries behind it select every column, so the names used here must be those of
// NodosComida.
TNodoComida Nodo(const TConsultaBD& q) {
    TNodoComida n;
    n.id = q.FieldByName("id").AsInteger();
    n.area = q.FieldByName("area").AsInteger();
    n.clave = q.FieldByName("clave").AsString();
    n.descripcion = q.FieldByName("descripcion").AsString();
    n.numeroPersonas = q.FieldByName("numeroPersonas").AsInteger();
    n.tipo = q.FieldByName("tipo").AsInteger();
    n.activo = q.FieldByName("activo").AsInteger() != 0;
    n.status = q.FieldByName("status").AsInteger();
    return n;
}

// Opens the query itself: callers set the SQL and parameters and nothing more. No rows gives an
// empty vector.
QVector<TNodoComida> Nodos(TConsultaBD& q) {
    q.Open();
    QVector<TNodoComida> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append(Nodo(q));
    return r;
}

// `nombre` is the column that holds the text, "area" or "linea", so one reader serves both trees.
// The query must also return ID and Padre under those names. The list of children starts empty.
QVector<FilaLinea> Filas(TConsultaBD& q, const QString& nombre) {
    q.Open();
    QVector<FilaLinea> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append(FilaLinea{q.FieldByName("ID").AsInteger(),
                           q.FieldByName(nombre).AsString(),
                           q.FieldByName("Padre").AsInteger(),
                           {}});
    return r;
}

} // namespace

QVector<FilaLinea> AreasComidaBD::Areas() const {
    TConsultaBD q(conexion_);
    // A null parent is read as 0, the value that InsertaArea takes for the top level.
    q.SQL.append("Select ID, area, ifnull(Padre, 0) as Padre From AreasComida Where empresaID = :empresaID "
                 "Order By Padre, area");
    q.SetParam("empresaID", empresaID_);
    return Filas(q, QStringLiteral("area"));
}

int AreasComidaBD::InsertaArea(int usuarioID, const QString& nombre, int padre, const QString& token) const {
    // The names in this list are the placeholders of the Insert below, so both must change
    // together. A name longer than 255 characters is cut, here and in RenombraArea.
    TPlanRegistro p = TPlanRegistro::Alta(empresaID_, token,
                                          {{"empresaID", empresaID_},
                                           {"NombreArea", nombre.left(255)},
                                           {"LineaIDPadre", padre},
                                           {"UsuarioID", usuarioID}});
    p.Agrega("Insert Into AreasComida (empresaID, area, padre, usuarioID) Values (:empresaID, :NombreArea, "
             ":LineaIDPadre, :UsuarioID)");
    p.TomaId();
    return int(p.Guarda(*conexion_).Exige());
}

// An id that no longer exists updates no row and returns normally; the caller is not told.
void AreasComidaBD::RenombraArea(int id, const QString& nombre) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Update AreasComida Set Area = :NombreArea Where empresaID = :empresaID and ID = :AreaID");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("NombreArea", nombre.left(255));
    q.SetParam("AreaID", id);
    q.ExecSQL();
}

namespace {
// Shared by MotivoNoBorrarArea and BorraArea, so the early check and the delete itself refuse with
// the same words.
const QString kUnicaArea = QStringLiteral("No puede Eliminar la única Área de Comida.");
const QString kAreaConSubareas =
    QStringLiteral("No puede Eliminar una Área de Comida con SubLíneas Asociadas.");
const QString kAreaConNodos = QStringLiteral("No puede Eliminar una Área de Comida con Nodos.");
} // namespace

// An early answer for the screen. The first two checks look at the tree in memory and the last one
// asks the database, so the cheap refusals cost no query. An id that is not in the tree passes the
// sub-area check. BorraArea has the final word.
QString AreasComidaBD::MotivoNoBorrarArea(const ArbolLineas& arbol, int id) const {
    if (arbol.CuentaNodos() <= 1)
        return kUnicaArea;
    const NodoLinea* nodo = arbol.Busca(id);
    if (nodo && !nodo->Hijos.isEmpty())
        return kAreaConSubareas;
    TConsultaBD q(conexion_);
    q.SQL.append("Select Count(*) as NumeroNodosXArea From NodosComida Where empresaID = :empresaID and "
                 "area = :AreaID");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("AreaID", id);
    q.Open();
    // A Count(*) without grouping returns one row even for an area without tables, so the field
    // can be read without testing for an empty result.
    if (q.FieldByName("NumeroNodosXArea").AsInteger() >= 1)
        return kAreaConNodos;
    return QString();
}

QString AreasComidaBD::BorraArea(int id) const {
    // The same refusals, checked again with the delete: an area or a table added on another device
    // meanwhile keeps the area.
    TPlanBorrado p({{"empresaID", empresaID_}, {"AreaID", id}});
    // Gives a row, and so a refusal, when the area exists and is the last one: with one area the
    // count is 1 and 1 <= 1 holds, with two it does not. If the area is already gone the outer
    // Select finds nothing, so this guard does not refuse. The guards follow the order of
    // MotivoNoBorrarArea; keep both in step.
    p.Impide(
        "Select 1 From AreasComida Where empresaID = :empresaID and ID = :AreaID and (Select Count(*) From "
        "AreasComida Where empresaID = :empresaID) <= 1",
        kUnicaArea);
    p.Impide("Select 1 From AreasComida Where empresaID = :empresaID and Padre = :AreaID", kAreaConSubareas);
    p.Impide("Select 1 From NodosComida Where empresaID = :empresaID and area = :AreaID", kAreaConNodos);
    p.Borra("Delete From AreasComida Where empresaID = :empresaID and ID = :AreaID");
    return p.Ejecuta(*conexion_);
}

QVector<TNodoComida> AreasComidaBD::NodosDeArea(int area) const {
    TConsultaBD q(conexion_);
    q.SQL.append(" Select * from NodosComida Where area = :area And empresaID = :empresaID Order By id");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("area", area);
    return Nodos(q);
}

QVector<TNodoComida> AreasComidaBD::BuscaNodos(const QString& texto) const {
    TConsultaBD q(conexion_);
    // The parentheses keep the company condition on both sides of the "or"; without them a
    // matching description from another company would be listed. The text may stand anywhere: "5"
    // finds "15" and "MESA 5".
    q.SQL.append(" Select * from NodosComida Where empresaID = :empresaID And (clave like :texto or "
                 "descripcion like :texto) Order By id");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("texto", QStringLiteral("%") + texto + QStringLiteral("%"));
    return Nodos(q);
}

std::optional<TNodoComida> AreasComidaBD::LeeNodo(int id) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select * From NodosComida Where empresaID = :empresaID and id = :NodoID");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("NodoID", id);
    q.Open();
    // Must come before Nodo, which reads the current row without checking that there is one.
    if (q.IsEmpty())
        return std::nullopt;
    return Nodo(q);
}

QString AreasComidaBD::BorraNodo(int id) const {
    // One request: the guarded delete, then the count that tells a refusal from a table already gone.
    TLoteBD lote;
    // The keys carry the colon here, unlike the lists given to TPlanRegistro and TPlanBorrado.
    // Both statements of the batch share them.
    const TParametrosBD p{{":empresaID", empresaID_}, {":id", id}};
    const int borra = lote.Agrega(
        QStringLiteral("Delete From NodosComida Where empresaID = :empresaID and id = :id and Not Exists "
                       "(Select 1 From Comanda Where empresaID = :empresaID and nodoComida = :id)"),
        p);
    const int veces = lote.Agrega(
        QStringLiteral(
            "Select Count(*) as Veces From Comanda Where empresaID = :empresaID and nodoComida = :id"),
        p);
    const TResultadoLoteBD r = conexion_->EjecutaLote(lote);
    // The batch can be incomplete without a failed step to blame; PrimerFallo is then negative and
    // the general text is used instead of indexing Pasos with it.
    if (!r.Completo) {
        const int f = r.PrimerFallo();
        throw ErrorBD(ErrorBD::Sentencia,
                      f >= 0 ? r.Pasos[f].Error : QStringLiteral("No se pudo eliminar el Nodo de Comida"));
    }
    const TResultadoBD& cuenta = r.Pasos[veces].Resultado;
    // No row deleted has two causes, and the count tells them apart. A table with 3 orders gives 0
    // deleted and Veces 3: refused. A table already gone, with no orders, gives 0 and 0: the empty
    // text, since the result the user wanted is already there.
    if (r.Pasos[borra].Resultado.FilasAfectadas == 0 && !cuenta.Filas.isEmpty() &&
        cuenta.Filas.first().value(0).toInt() > 0)
        return QStringLiteral("No puede eliminar un Nodo de Comida con Transacciones Registradas");
    return QString();
}

QVector<FilaLinea> AreasComidaBD::LineasProductos() const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select ID, linea, ifnull(Padre, 0) as Padre From Lineas Where empresaID = :empresaID "
                 "Order By Padre, linea");
    q.SetParam("empresaID", empresaID_);
    return Filas(q, QStringLiteral("linea"));
}

QVector<TProductoArea> AreasComidaBD::Productos() const {
    // Every product of the company, active or not, in one read; the screen hangs them under their lines.
    TConsultaBD q(conexion_);
    // Null line and null area both become 0, so a product without either still comes back and can
    // be recognised by that value.
    q.SQL.append("Select ID, Producto, ifnull(linea, 0) as linea, ifNull(AreaComida, 0) as AreaComida from "
                 "Productos Where empresaID = :empresaID Order by Producto");
    q.SetParam("empresaID", empresaID_);
    q.Open();
    QVector<TProductoArea> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append(TProductoArea{q.FieldByName("ID").AsInteger(), q.FieldByName("Producto").AsString(),
                               q.FieldByName("linea").AsInteger(), q.FieldByName("AreaComida").AsInteger()});
    return r;
}

void AreasComidaBD::AsignaProductos(int area, const QVector<int>& productos) const {
    TLoteBD lote;
    const std::pair<QString, QVariant> empresa{":empresaID", empresaID_};
    // The clearing must run before the assignment. If area 3 had products 10 and 11 and the new
    // list is 11 and 12, this step empties both and the next sets 11 and 12, leaving 10 without an
    // area. In the opposite order the new products would be cleared as well.
    lote.Agrega(QStringLiteral("Update Productos Set AreaComida = Null Where empresaID = :empresaID and "
                               "AreaComida = :area"),
                {empresa, {":area", area}});
    // With no products the clearing alone is the whole job, and an empty "in ()" list would not be
    // valid SQL.
    if (!productos.isEmpty()) {
        TParametrosBD p{empresa, {":area", area}};
        QStringList marcas;
        for (int i = 0; i < productos.size(); ++i) {
            // One placeholder per product, so the ids are bound and not written into the SQL: two
            // products give "ID in (:p0,:p1)".
            marcas << QStringLiteral(":p%1").arg(i);
            p.append({marcas.last(), productos[i]});
        }
        lote.Agrega(QStringLiteral("Update Productos Set AreaComida = :area Where empresaID = :empresaID and "
                                   "ID in (%1)")
                        .arg(marcas.join(QLatin1Char(','))),
                    p);
    }
    // One request, one transaction: both updates or neither.
    const TResultadoLoteBD r = conexion_->EjecutaLote(lote);
    if (!r.Completo) {
        const int f = r.PrimerFallo();
        throw ErrorBD(ErrorBD::Sentencia,
                      f >= 0 ? r.Pasos[f].Error : QStringLiteral("No se pudo asignar los productos"));
    }
}

// Counts rows instead of reading the highest clave: 7 tables give 8, none gives 1. The number is
// not reserved; Verifica asks about the clave when a new table is saved.
int AreasComidaBD::SiguienteNumero() const {
    TConsultaBD q(conexion_);
    q.SQL.append(" Select ifnull(count(*), 0) + 1 as idNodo From NodosComida Where empresaID = :empresaID");
    q.SetParam("empresaID", empresaID_);
    q.Open();
    return q.FieldByName("idNodo").AsInteger();
}

// Looks in every area of the company, not just the one being edited, and trims the text as
// ValoresNodo does before storing it.
bool AreasComidaBD::ExisteClave(const QString& clave) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select id From NodosComida Where empresaID = :empresaID and Clave = :clave");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("clave", clave.trimmed());
    q.Open();
    return !q.IsEmpty();
}

namespace {

// toInt gives 0 for a text that is empty or not a number, so a missing value would be stored as 0
// without complaint. Verifica is what refuses empty rows, and has to run before the save.
TParametrosBD ValoresNodo(int empresaID, const TValoresNodo& v) {
    return {{"empresaID", empresaID},
            {"clave", v.Clave.trimmed()},
            {"descripcion", v.Descripcion.trimmed()},
            {"numeroPersonas", v.Personas.toInt()},
            {"tipo", v.Tipo.toInt()},
            {"activo", v.Activo}};
}

} // namespace

int AreasComidaBD::InsertaNodo(int usuarioID, int area, const TValoresNodo& v, const QString& token) const {
    TParametrosBD valores = ValoresNodo(empresaID_, v);
    // Added for the insert alone: ModificaNodo has no area in its list, so editing a table leaves
    // it in its area.
    valores.append({"area", area});
    TPlanRegistro p = TPlanRegistro::Alta(empresaID_, token, valores);
    p.Agrega("Insert Into NodosComida (empresaID, area, clave, descripcion, numeroPersonas, tipo, activo) "
             "Values (:empresaID, :area, :clave, :descripcion, :numeroPersonas, :tipo, :activo)");
    // Placed right after the table's insert and before the audit step, so that the id answered is
    // the new table's.
    p.TomaId();
    p.Audita(usuarioID, TiposAuditoria::Insercion, v.Descripcion.trimmed(),
             ModulosSistema::CatalogosNodosComida);
    return int(p.Guarda(*conexion_).Exige());
}

bool AreasComidaBD::ModificaNodo(int usuarioID, int id, const TValoresNodo& v, const QString& token) const {
    // A table deleted from another device meanwhile changes nothing: nothing to audit.
    TParametrosBD valores = ValoresNodo(empresaID_, v);
    valores.append({"NodoID", id});
    // The Select is the plan's test that the table still exists. It uses :NodoID like the Update,
    // so the id must already be in `valores`.
    TPlanRegistro p = TPlanRegistro::Cambio(
        empresaID_, token, id, "Select 1 From NodosComida Where empresaID = :empresaID and id = :NodoID",
        valores);
    p.Agrega("Update NodosComida Set clave = :clave, descripcion = :descripcion, numeroPersonas = "
             ":numeroPersonas, tipo = :tipo, activo = :activo Where empresaID = :empresaID and id = :NodoID");
    p.Audita(usuarioID, TiposAuditoria::Actualizacion, v.Descripcion.trimmed(),
             ModulosSistema::CatalogosNodosComida);
    const TRegistroGuardado g = p.Guarda(*conexion_);
    // A missing table is an ordinary outcome here and is answered with false before Exige looks at
    // the result.
    if (g.estado == TRegistroGuardado::Estado::NoExiste)
        return false;
    g.Exige();
    return true;
}

namespace EdicionNodo {

// Every text row is filled, so an untouched new form passes Verifica unless its clave is already
// taken.
TValoresNodo Nuevo(int numero) {
    TValoresNodo v;
    v.Clave = QString::number(numero);
    v.Descripcion = QStringLiteral("MESA ") + QString::number(numero);
    v.Personas = QStringLiteral("1");
    v.Tipo = QStringLiteral("0");
    v.Activo = true;
    return v;
}

// The duplicate check is for new tables: an edited one would find its own clave and could not be
// saved. An empty `existeClave` skips that check too. Personas and Tipo are tested for presence,
// not for being numbers.
QString Verifica(const TValoresNodo& v, bool nuevo, const std::function<bool(const QString&)>& existeClave) {
    const QString clave = v.Clave.trimmed();
    if (clave.isEmpty())
        return QStringLiteral("No especificó la Clave del Nodo de Comida");
    if (nuevo && existeClave && existeClave(clave))
        return QStringLiteral("Ya existe esa Clave del Nodo de Comida");
    if (v.Descripcion.trimmed().isEmpty())
        return QStringLiteral("No especificó la Descripción del Nodo de Comida");
    if (v.Personas.trimmed().isEmpty())
        return QStringLiteral("No especificó el Número de Personas");
    if (v.Tipo.trimmed().isEmpty())
        return QStringLiteral("No especificó el Tipo de Nodo");
    return QString();
}

// `valor` is written on success alone, so a refused text leaves the previous one in place. The
// number is written back in plain form: " 08 " becomes "8", while "-2" and "3000000000" are
// refused.
bool AplicaPersonas(const QString& texto, QString& valor) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        valor.clear();
        return true;
    }
    bool ok = false;
    // A number the column cannot hold is refused like a negative one, never stored as another.
    const int n = t.toInt(&ok);
    if (!ok || n < 0)
        return false;
    valor = QString::number(n);
    return true;
}

QString TextoNodo(const QString& descripcion, int numeroPersonas) {
    // The description is the user's text, shown as text inside the row's markup.
    return QStringLiteral("<b>") + descripcion.toHtmlEscaped() +
           QStringLiteral("<br><font color=\"#1E90FF\">") + QStringLiteral("Número de Personas: ") +
           QString::number(numeroPersonas) + QStringLiteral("</font></b>");
}

} // namespace EdicionNodo
