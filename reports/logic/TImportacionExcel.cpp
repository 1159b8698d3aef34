#include "reports/logic/TImportacionExcel.h"

#include <QPair>

#include "core/data/TConsultaBD.h"

namespace {

QString Tabla(TipoImportacion t) {
    switch (t) {
    case TipoImportacion::Clientes:
        return QStringLiteral("Clientes");
    case TipoImportacion::Productos:
        return QStringLiteral("Productos");
    case TipoImportacion::Proveedores:
        break;
    }
    return QStringLiteral("Proveedores");
}

// A column as the workbook's letters name it (A, B, ..., Z, AA, ...).
QString Letra(int columna) {
    QString r;
    for (int n = columna + 1; n > 0; n = (n - 1) / 26)
        r.prepend(QChar('A' + (n - 1) % 26));
    return r;
}

} // namespace

TImportacionExcel::TImportacionExcel(TConexionBD& conexion, TipoImportacion tipo, const HojaXls& hoja,
                                     int empresaID, int usuarioID)
    : c_(conexion), tipo_(tipo), hoja_(hoja), empresa_(empresaID), usuario_(usuarioID) {
    estados_.Insercion = QStringLiteral("Insert Into Estados (estado, claveSAT) Values (:nombre, 'XXX')");
    estados_.Busqueda = QStringLiteral("(Select max(ID) From Estados Where estado = :%1Nombre)");
    estados_.DeEmpresa = false;
    lineas_.Insercion = QStringLiteral("Insert Into Lineas (empresaID, linea, padre, usuarioID) Values "
                                       "(:empresaID, :nombre, 0, :usuarioID)");
    lineas_.Busqueda =
        QStringLiteral("(Select max(ID) From Lineas Where empresaID = :empresaID and linea = :%1Nombre)");
    lineas_.Largo = 50;
    unidades_.Insercion = QStringLiteral("Insert Into Unidades (empresaID, unidad, usuarioID, claveSAT) "
                                         "Values (:empresaID, :nombre, :usuarioID, 'H87')");
    unidades_.Busqueda =
        QStringLiteral("(Select max(id) From Unidades Where empresaID = :empresaID and unidad = :%1Nombre)");
    unidades_.Largo = 50;
    proveedores_.Insercion =
        QStringLiteral("Insert Into Proveedores (empresaID, nombre, usuarioID, esHombre) "
                       "Values (:empresaID, :nombre, :usuarioID, -1)");
    proveedores_.Largo = 100;
    ConstruyeSentencias();
}

void TImportacionExcel::ConstruyeSentencias() {
    const QString tabla = Tabla(tipo_);
    QStringList sets, columnas, valores;
    // Values only an insert writes: a new record's defaults and owner.
    switch (tipo_) {
    case TipoImportacion::Clientes:
        columnas << "empresaID"
                 << "pais"
                 << "puntos"
                 << "usuarioID"
                 << "bloquearCredito"
                 << "esHombre"
                 << "diasCredito";
        break;
    case TipoImportacion::Proveedores:
        columnas << "empresaID"
                 << "pais"
                 << "usuarioID"
                 << "esHombre";
        break;
    case TipoImportacion::Productos:
        columnas << "empresaID"
                 << "descuento"
                 << "Extra"
                 << "bonificaPuntos"
                 << "porcentajeBonificacion"
                 << "puntoReorden"
                 << "moneda"
                 << "Peso"
                 << "Activo"
                 << "usuarioID";
        break;
    }
    if (tipo_ == TipoImportacion::Productos) {
        // An update writes the values the workbook stands for but does not carry, as an insert does
        // (a product brought back by its workbook is active again); the currency only when the company
        // has one, so a product never loses the currency a sale needs.
        for (const char* c : {"descuento", "Extra", "bonificaPuntos", "porcentajeBonificacion",
                              "puntoReorden", "Peso", "Activo"})
            sets << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
        sets << QStringLiteral("moneda = case when :moneda > 0 then :moneda else moneda end");
    }
    // A catalogue column takes the id the catalogue already gave, or the id of the name this same
    // batch creates, found by that name.
    QHash<QString, QString> expresion;
    for (const ColumnaDiseno& c : DisenoImportacion::Columnas(tipo_)) {
        if (c.Columna.isEmpty())
            continue;
        columnas << c.Columna;
        const Catalogo* cat = CatalogoDe(c.Trato);
        const QString e =
            cat ? QStringLiteral("coalesce(:%1, %2)").arg(c.Columna, cat->Busqueda.arg(c.Columna))
                : ":" + c.Columna;
        expresion.insert(c.Columna, e);
        if (!c.Llave)
            sets << QStringLiteral("%1 = ifnull(%2, %1)").arg(c.Columna, e);
    }
    for (const QString& c : columnas) {
        const QString e = expresion.value(c, ":" + c);
        // A new product without a line or unit gets 0 there; a new customer's price level is 1.
        if (c == "linea" || c == "unidad")
            valores << QStringLiteral("ifnull(%1, 0)").arg(e);
        else if (c == "precioVenta")
            valores << QStringLiteral("ifnull(%1, 1)").arg(e);
        else
            valores << e;
    }
    QString llave;
    if (tipo_ == TipoImportacion::Productos) {
        llave = QStringLiteral("empresaID = :empresaID and clave = :clave");
    } else {
        // A record stored without an RFC has NULL there: the key compares it as an empty text, so the
        // same workbook imported again finds it instead of adding it a second time.
        llave = QStringLiteral("empresaID = :empresaID and nombre = :nombre and ifnull(rfc, '') = :rfcLlave");
    }
    actualiza_ = QStringLiteral("Update %1 Set %2 Where %3").arg(tabla, sets.join(", "), llave);
    inserta_ = QStringLiteral("Insert Into %1 (%2) Select %3 Where Not Exists (Select 1 From %1 Where %4)")
                   .arg(tabla, columnas.join(", "), valores.join(", "), llave);
    for (const QString& n : TConsultaBD::NombresParametros(actualiza_))
        nombresActualiza_.insert(":" + n);
    for (const QString& n : TConsultaBD::NombresParametros(inserta_))
        nombresInserta_.insert(":" + n);
}

void TImportacionExcel::CargaCatalogos() {
    auto carga = [this](Catalogo& cat, const QString& sql) {
        cat.Ids.clear();
        const TResultadoBD r = c_.Ejecuta(sql, {{":EmpresaID", empresa_}});
        for (const auto& f : r.Filas) {
            const QString nombre = f.value(1).toString().toLower();
            if (!cat.Ids.contains(nombre))
                cat.Ids.insert(nombre, f.value(0).toInt());
        }
    };
    if (tipo_ == TipoImportacion::Productos) {
        carga(lineas_,
              QStringLiteral("Select ID, Linea, EmpresaID From Lineas Where empresaID = :EmpresaID"));
        carga(unidades_,
              QStringLiteral("Select ID, Unidad, EmpresaID From Unidades Where empresaID = :EmpresaID"));
        carga(proveedores_,
              QStringLiteral("Select ID, Nombre, EmpresaID From Proveedores Where empresaID = :EmpresaID"));
        const TResultadoBD m =
            c_.Ejecuta(QStringLiteral("Select ifnull(B.monedaIDProductos, 0) as MonedaDefaultProductos "
                                      "From Monedas A, Configura B Where A.empresaID = :EmpresaID "
                                      "and B.empresaID = A.empresaID Limit 1"),
                       {{":EmpresaID", empresa_}});
        moneda_ = m.Filas.isEmpty() ? 0 : m.Filas[0].value(0).toInt();
        claves_.clear();
        if (moneda_ == 0) {
            // Without a product currency only the stored products can be updated: their codes.
            const TResultadoBD r =
                c_.Ejecuta(QStringLiteral("Select clave From Productos Where empresaID = :EmpresaID"),
                           {{":EmpresaID", empresa_}});
            for (const auto& f : r.Filas)
                claves_.insert(f.value(0).toString());
        }
    } else {
        const TResultadoBD r = c_.Ejecuta(QStringLiteral("Select ID, Estado From Estados"));
        estados_.Ids.clear();
        for (const auto& f : r.Filas) {
            const QString nombre = f.value(1).toString().toLower();
            if (!estados_.Ids.contains(nombre))
                estados_.Ids.insert(nombre, f.value(0).toInt());
        }
    }
}

QString TImportacionExcel::NombreDe(const Catalogo& cat, const QString& celda) const {
    return cat.Largo > 0 ? celda.left(cat.Largo) : celda;
}

QVariant TImportacionExcel::IdDe(const Catalogo& cat, const QString& celda) const {
    if (DisenoImportacion::EnBlanco(celda))
        return QVariant();
    return cat.Ids.value(NombreDe(cat, celda).toLower(), 0);
}

void TImportacionExcel::AnotaFaltante(Catalogo& cat, const QString& celda,
                                      QVector<QPair<Catalogo*, QString>>& faltan) {
    if (DisenoImportacion::EnBlanco(celda))
        return;
    const QString nombre = NombreDe(cat, celda);
    if (cat.Ids.contains(nombre.toLower()))
        return;
    cat.Ids.insert(nombre.toLower(), 0); // its id comes with the insert
    cat.Nuevos.insert(nombre.toLower(), nombre);
    faltan.append({&cat, nombre});
}

const TImportacionExcel::Catalogo* TImportacionExcel::CatalogoDe(TratoCelda trato) const {
    switch (trato) {
    case TratoCelda::Estado:
        return &estados_;
    case TratoCelda::Linea:
        return &lineas_;
    case TratoCelda::Unidad:
        return &unidades_;
    default:
        break;
    }
    return nullptr;
}

QStringList TImportacionExcel::NoLeidos() const {
    QStringList r;
    for (const QStringList& l : noLeidos_)
        r += l;
    return r;
}

QString TImportacionExcel::MensajeFin() const {
    const QString exito = QStringLiteral("Proceso concluido con Éxito");
    const QStringList l = NoLeidos();
    if (l.isEmpty())
        return exito;
    constexpr int kMostrados = 10;
    QString m = exito +
                QStringLiteral(", pero estos valores no se leyeron como números y se guardaron sin "
                               "ellos: ") +
                l.mid(0, kMostrados).join(QStringLiteral("; "));
    if (l.size() > kMostrados)
        m += QStringLiteral("; y %1 más").arg(l.size() - kMostrados);
    return m;
}

QString TImportacionExcel::NombreFila(int fila) const {
    return QStringLiteral("Renglón %1").arg(fila + 1 + hoja_.FilasQuitadas);
}

bool TImportacionExcel::Prepara(int fila, FilaPreparada& p, QString& error) {
    const QVector<ColumnaDiseno>& diseno = DisenoImportacion::Columnas(tipo_);
    p.Fila = fila;
    noLeidos_.remove(fila);
    p.Parametros.clear();
    p.Pendientes.clear();
    p.Parametros.reserve(48);
    auto celda = [this, fila](int i) { return hoja_.Celda(fila, i); };
    auto pon = [&p](const QString& nombre, const QVariant& v) { p.Parametros.append({":" + nombre, v}); };

    // CLAVE of a product, NOMBRE of a customer or supplier.
    if (DisenoImportacion::EnBlanco(celda(1)))
        return false; // no record: what the row named in the catalogues stays created
    if (tipo_ == TipoImportacion::Productos && moneda_ == 0 && !claves_.contains(celda(1).left(255))) {
        // A product stored with currency 0 is found by the searches but no sale can add it.
        error = QStringLiteral("%1: La empresa no tiene definida la Moneda de los Productos en la "
                               "Configuración del Sistema")
                    .arg(NombreFila(fila));
        return false;
    }
    pon("empresaID", empresa_);
    for (int i = 0; i < diseno.size(); ++i) {
        const ColumnaDiseno& c = diseno[i];
        if (c.Columna.isEmpty())
            continue;
        QVariant v;
        switch (c.Trato) {
        case TratoCelda::Estado:
        case TratoCelda::Linea:
        case TratoCelda::Unidad:
            // The id, and after it the name that finds an id the batch itself creates.
            p.Pendientes.append({static_cast<int>(p.Parametros.size()), CatalogoDe(c.Trato), celda(i)});
            pon(c.Columna, QVariant());
            pon(c.Columna + QStringLiteral("Nombre"), QVariant());
            continue;
        default: {
            QString e;
            bool noLeido = false;
            v = DisenoImportacion::Valor(c, celda(i), &e, &noLeido);
            if (noLeido)
                noLeidos_[fila].append(
                    QStringLiteral("%1, %2 (%3): \"%4\"")
                        .arg(NombreFila(fila), c.Encabezado, Letra(i + hoja_.ColumnasQuitadas), celda(i)));
            if (!e.isEmpty()) {
                error = QStringLiteral("%1, columna %2 (%3): %4")
                            .arg(NombreFila(fila), c.Encabezado, Letra(i + hoja_.ColumnasQuitadas), e);
                return false;
            }
        }
        }
        pon(c.Columna, v);
    }
    switch (tipo_) {
    case TipoImportacion::Clientes:
    case TipoImportacion::Proveedores:
        pon("rfcLlave", celda(12).left(50));
        pon("pais", QStringLiteral("MÉXICO"));
        pon("usuarioID", usuario_);
        pon("esHombre", 1);
        if (tipo_ == TipoImportacion::Clientes) {
            pon("puntos", 0);
            pon("bloquearCredito", 0);
            pon("diasCredito", 0);
        }
        break;
    case TipoImportacion::Productos:
        pon("descuento", 0);
        pon("Extra", 0);
        pon("bonificaPuntos", 0);
        pon("porcentajeBonificacion", 0);
        pon("puntoReorden", 0);
        pon("moneda", moneda_);
        pon("Peso", 0);
        pon("Activo", 1);
        pon("usuarioID", usuario_);
        break;
    }
    return true;
}

void TImportacionExcel::AnotaFaltantes(const FilaPreparada& p, QVector<QPair<Catalogo*, QString>>& faltan) {
    if (tipo_ == TipoImportacion::Productos) {
        AnotaFaltante(lineas_, hoja_.Celda(p.Fila, 0), faltan);
        AnotaFaltante(unidades_, hoja_.Celda(p.Fila, 3), faltan);
        AnotaFaltante(proveedores_, hoja_.Celda(p.Fila, 28), faltan);
    } else {
        AnotaFaltante(estados_, hoja_.Celda(p.Fila, 10), faltan);
    }
}

bool TImportacionExcel::Envia(QVector<FilaPreparada>& lista, int& fallida, QString& mensaje) {
    fallida = -1;
    QVector<QPair<Catalogo*, QString>> faltan;
    for (const FilaPreparada& p : lista)
        AnotaFaltantes(p, faltan);
    auto olvida = [&faltan] {
        for (const auto& f : faltan) {
            f.first->Ids.remove(f.second.toLower());
            f.first->Nuevos.remove(f.second.toLower());
        }
    };
    // One request, one transaction on the server: first the names the rows give that the catalogues
    // lack, then each row's update and its insert when the key is new. A refused step skips the rest
    // and nothing of the batch stays, the names included.
    TLoteBD lote;
    for (const auto& f : faltan) {
        TParametrosBD p{{":nombre", f.second}};
        if (f.first->DeEmpresa)
            p << std::make_pair(QStringLiteral(":empresaID"), QVariant(empresa_))
              << std::make_pair(QStringLiteral(":usuarioID"), QVariant(usuario_));
        lote.Agrega(f.first->Insercion, p);
    }
    for (FilaPreparada& p : lista)
        for (const IdPendiente& i : p.Pendientes) {
            const QVariant id = IdDe(*i.Cat, i.Celda);
            const QString nuevo =
                id.isValid() ? i.Cat->Nuevos.value(NombreDe(*i.Cat, i.Celda).toLower()) : QString();
            // A name made in this batch has no id yet: the statement finds it by the name inserted.
            p.Parametros[i.Parametro].second = nuevo.isNull() ? id : QVariant();
            p.Parametros[i.Parametro + 1].second = nuevo.isNull() ? QVariant() : QVariant(nuevo);
        }
    QVector<int> filaDelPaso;
    for (int k = 0; k < lista.size(); ++k) {
        const FilaPreparada& p = lista[k];
        if (!p.ConRegistro)
            continue;
        TParametrosBD actualiza, inserta;
        for (const auto& par : p.Parametros) {
            if (nombresActualiza_.contains(par.first))
                actualiza.append(par);
            if (nombresInserta_.contains(par.first))
                inserta.append(par);
        }
        lote.Agrega(actualiza_, actualiza);
        filaDelPaso << k;
        // Without a product currency no product is inserted (only stored codes reach here).
        if (tipo_ != TipoImportacion::Productos || moneda_ != 0) {
            lote.Agrega(inserta_, inserta);
            filaDelPaso << k;
        }
    }
    if (lote.Tamano() == 0)
        return true;
    if (AlEnviar)
        AlEnviar(lote);
    TResultadoLoteBD r;
    try {
        r = c_.EjecutaLote(lote);
    } catch (const ErrorBD&) {
        olvida();
        throw;
    }
    if (!r.Completo) {
        const int paso = qMax(0, r.PrimerFallo());
        if (paso < faltan.size()) {
            error_ = QStringLiteral("No se pudo dar de alta \"%1\": %2")
                         .arg(faltan[paso].second, r.Pasos.value(paso).Error);
            mensaje = error_;
        } else {
            fallida = filaDelPaso.value(paso - faltan.size());
            mensaje = r.Pasos.value(paso).Error;
        }
        olvida();
        return false;
    }
    for (int i = 0; i < faltan.size(); ++i) {
        faltan[i].first->Ids.insert(faltan[i].second.toLower(), r.Pasos[i].Resultado.UltimoID.toInt());
        faltan[i].first->Nuevos.remove(faltan[i].second.toLower());
    }
    return true;
}

bool TImportacionExcel::ImportaLote(int filas) {
    error_.clear();
    if (Terminado())
        return true;
    const int hasta = qMin<int>(hoja_.Filas.size(), siguiente_ + qMax(1, filas));
    // The rows read once, up to the first that cannot be; a row without its key stores nothing but
    // still gives the catalogues the names it holds.
    QVector<FilaPreparada> listas;
    listas.reserve(hasta - siguiente_);
    int fin = hasta;
    QString errorFila;
    for (int f = siguiente_; f < hasta; ++f) {
        FilaPreparada p;
        if (Prepara(f, p, errorFila)) {
            listas.append(std::move(p));
        } else if (!errorFila.isEmpty()) {
            fin = f;
            break;
        } else {
            p.Fila = f;
            p.ConRegistro = false;
            listas.append(std::move(p));
        }
    }
    int fallida = -1;
    QString mensaje;
    if (!Envia(listas, fallida, mensaje)) {
        if (fallida < 0) {
            // A name the server refused: nothing of the batch is stored.
            siguiente_ = listas.isEmpty() ? fin : listas.first().Fila;
            return false;
        }
        // The rows before the refused one are sent again on their own.
        QVector<FilaPreparada> antes = listas.mid(0, fallida);
        int otra = -1;
        QString m2;
        if (!Envia(antes, otra, m2)) {
            siguiente_ = otra < 0 ? listas.first().Fila : antes[otra].Fila;
            error_ = otra < 0 ? m2 : QStringLiteral("%1: %2").arg(NombreFila(antes[otra].Fila), m2);
            return false;
        }
        error_ = QStringLiteral("%1: %2").arg(NombreFila(listas[fallida].Fila), mensaje);
        siguiente_ = listas[fallida].Fila;
        return false;
    }
    siguiente_ = fin;
    if (!errorFila.isEmpty()) {
        error_ = errorFila;
        return false;
    }
    return true;
}
