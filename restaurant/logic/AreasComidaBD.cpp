#include "restaurant/logic/AreasComidaBD.h"

#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"

namespace {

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

QVector<TNodoComida> Nodos(TConsultaBD& q) {
    q.Open();
    QVector<TNodoComida> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append(Nodo(q));
    return r;
}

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
    q.SQL.append("Select ID, area, ifnull(Padre, 0) as Padre From AreasComida Where empresaID = :empresaID "
                 "Order By Padre, area");
    q.SetParam("empresaID", empresaID_);
    return Filas(q, QStringLiteral("area"));
}

int AreasComidaBD::InsertaArea(int usuarioID, const QString& nombre, int padre) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Insert Into AreasComida (empresaID, area, padre, usuarioID) Values (:empresaID, "
                 ":NombreArea, :LineaIDPadre, :UsuarioID)");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("NombreArea", nombre.left(255));
    q.SetParam("LineaIDPadre", padre);
    q.SetParam("UsuarioID", usuarioID);
    return q.InsertaRegistro();
}

void AreasComidaBD::RenombraArea(int id, const QString& nombre) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Update AreasComida Set Area = :NombreArea Where empresaID = :empresaID and ID = :AreaID");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("NombreArea", nombre.left(255));
    q.SetParam("AreaID", id);
    q.ExecSQL();
}

QString AreasComidaBD::MotivoNoBorrarArea(const ArbolLineas& arbol, int id) const {
    if (arbol.CuentaNodos() <= 1)
        return QStringLiteral("No puede Eliminar la única Área de Comida.");
    const NodoLinea* nodo = arbol.Busca(id);
    if (nodo && !nodo->Hijos.isEmpty())
        return QStringLiteral("No puede Eliminar una Área de Comida con SubLíneas Asociadas.");
    TConsultaBD q(conexion_);
    q.SQL.append("Select Count(*) as NumeroNodosXArea From NodosComida Where empresaID = :empresaID and "
                 "area = :AreaID");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("AreaID", id);
    q.Open();
    if (q.FieldByName("NumeroNodosXArea").AsInteger() >= 1)
        return QStringLiteral("No puede Eliminar una Área de Comida con Nodos.");
    return QString();
}

void AreasComidaBD::BorraArea(int id) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Delete From AreasComida Where empresaID = :empresaID and ID = :AreaID");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("AreaID", id);
    q.ExecSQL();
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
    if (q.IsEmpty())
        return std::nullopt;
    return Nodo(q);
}

QString AreasComidaBD::BorraNodo(int id) const {
    // One request: the guarded delete, then the count that tells a refusal from a table already gone.
    TLoteBD lote;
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
    if (!r.Completo) {
        const int f = r.PrimerFallo();
        throw ErrorBD(ErrorBD::Sentencia,
                      f >= 0 ? r.Pasos[f].Error : QStringLiteral("No se pudo eliminar el Nodo de Comida"));
    }
    const TResultadoBD& cuenta = r.Pasos[veces].Resultado;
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
    lote.Agrega(QStringLiteral("Update Productos Set AreaComida = Null Where empresaID = :empresaID and "
                               "AreaComida = :area"),
                {empresa, {":area", area}});
    if (!productos.isEmpty()) {
        TParametrosBD p{empresa, {":area", area}};
        QStringList marcas;
        for (int i = 0; i < productos.size(); ++i) {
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

int AreasComidaBD::SiguienteNumero() const {
    TConsultaBD q(conexion_);
    q.SQL.append(" Select ifnull(count(*), 0) + 1 as idNodo From NodosComida Where empresaID = :empresaID");
    q.SetParam("empresaID", empresaID_);
    q.Open();
    return q.FieldByName("idNodo").AsInteger();
}

bool AreasComidaBD::ExisteClave(const QString& clave) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select id From NodosComida Where empresaID = :empresaID and Clave = :clave");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("clave", clave.trimmed());
    q.Open();
    return !q.IsEmpty();
}

int AreasComidaBD::InsertaNodo(int usuarioID, int area, const TValoresNodo& v) const {
    TTransaccionBD t(*conexion_);
    TConsultaBD q(conexion_);
    q.SQL.append(
        "Insert Into NodosComida (empresaID, area, clave, descripcion, numeroPersonas, tipo, activo) "
        "Values (:empresaID, :area, :clave, :descripcion, :numeroPersonas, :tipo, :activo)");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("area", area);
    q.SetParam("clave", v.Clave.trimmed());
    q.SetParam("descripcion", v.Descripcion.trimmed());
    q.SetParam("numeroPersonas", v.Personas.toInt());
    q.SetParam("tipo", v.Tipo.toInt());
    q.SetParam("activo", v.Activo);
    const int id = q.InsertaRegistro();
    RegistraAuditoria(empresaID_, usuarioID, TiposAuditoria::Insercion, v.Descripcion.trimmed(), QString(),
                      QString::number(id), ModulosSistema::CatalogosNodosComida);
    t.Confirma();
    return id;
}

bool AreasComidaBD::ModificaNodo(int usuarioID, int id, const TValoresNodo& v) const {
    TTransaccionBD t(*conexion_);
    TConsultaBD q(conexion_);
    q.SQL.append("Update NodosComida Set clave = :clave, descripcion = :descripcion, numeroPersonas = "
                 ":numeroPersonas, tipo = :tipo, activo = :activo Where empresaID = :empresaID and id = "
                 ":NodoID");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("NodoID", id);
    q.SetParam("clave", v.Clave.trimmed());
    q.SetParam("descripcion", v.Descripcion.trimmed());
    q.SetParam("numeroPersonas", v.Personas.toInt());
    q.SetParam("tipo", v.Tipo.toInt());
    q.SetParam("activo", v.Activo);
    if (q.ExecSQL() == 0)
        return false;
    RegistraAuditoria(empresaID_, usuarioID, TiposAuditoria::Actualizacion, v.Descripcion.trimmed(),
                      QString(), QString::number(id), ModulosSistema::CatalogosNodosComida);
    t.Confirma();
    return true;
}

namespace EdicionNodo {

TValoresNodo Nuevo(int numero) {
    TValoresNodo v;
    v.Clave = QString::number(numero);
    v.Descripcion = QStringLiteral("MESA ") + QString::number(numero);
    v.Personas = QStringLiteral("1");
    v.Tipo = QStringLiteral("0");
    v.Activo = true;
    return v;
}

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
