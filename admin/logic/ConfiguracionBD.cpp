/*
 * Defines the settings screen as a fixed table of rows and moves their values between the
 * company's Configura record, the device preferences and the screen. Each row's kind decides where
 * its value lives and how it is read, shown and written. CargaListas must run before CargaValores,
 * which uses the lists to turn stored ids into names. Pulsa changes a value on a click, and Guarda
 * writes the record through Parametros. Values are matched to rows by position alone, so both must
 * keep the same order. Device switches are saved on the click, other settings by Guarda.
 */
#include "admin/logic/ConfiguracionBD.h"

#include "admin/logic/CamposContexto.h"
#include "core/rules/Textos.h"
#include "core/session/TContextoSesion.h"

namespace {

using T = TFilaConfiguracion;

const QString Si = QStringLiteral("SÍ");
const QString No = QStringLiteral("NO");

// Both kinds flip alike on a click; they differ only in where the new value is saved.
bool EsInterruptor(T::Tipo t) {
    return t == T::InterruptorEmpresa || t == T::InterruptorDispositivo;
}

// Up to 15 significant digits, without trailing zeros: 30 gives "30" and 0.1 + 0.2 gives "0.3".
// From 1e15 upwards the text switches to exponent form.
QString NumeroTexto(double v) {
    return QString::number(v, 'g', 15);
}

} // namespace

// Returns the list a row of this kind chooses from, or nullptr for kinds without one. CargaValores
// dereferences the result unchecked, so a new list kind needs a case here.
const QVector<TEntradaCatalogo>* TListasConfiguracion::De(TFilaConfiguracion::Tipo tipo) const {
    switch (tipo) {
    case T::ListaMoneda:
        return &Monedas;
    case T::ListaUnidad:
        return &Unidades;
    case T::ListaEstado:
        return &Estados;
    case T::ListaCliente:
        return &Clientes;
    case T::ListaMetodoPago:
        return &MetodosPago;
    default:
        return nullptr;
    }
}

const QStringList& ConfiguracionBD::Grupos() {
    // The position is the group number that opens each entry of Filas, so inserting a group in the
    // middle means renumbering the rows after it.
    static const QStringList g = {QStringLiteral("Generales"),
                                  QStringLiteral("Catálogos de Productos"),
                                  QStringLiteral("Catálogos de Clientes"),
                                  QStringLiteral("Cotizaciones"),
                                  QStringLiteral("Remisiones y Punto de Venta"),
                                  QStringLiteral("Comanda"),
                                  QStringLiteral("Compras"),
                                  QStringLiteral("Cuentas por Cobrar")};
    return g;
}

// The table that drives this class: group, label, kind and key. For company kinds the key is a
// column of Configura and goes into the SQL text as it stands; for device kinds it is a preference
// name that must also appear in the matching table of CamposContexto, or it loads as off or 0. A
// row's index identifies it in the vector of values and in Pulsa.
const QVector<TFilaConfiguracion>& ConfiguracionBD::Filas() {
    // Labels that occur in several groups are shared; the key, not the label, tells such rows
    // apart.
    static const QString camara = QStringLiteral("Utiliza Cámara como Escaner");
    static const QString foto = QStringLiteral("Mostrar Fotografía Miniatura");
    static const QString cantidad = QStringLiteral("Solicitar Cantidad al Insertar Producto");
    static const QString vendedor = QStringLiteral("Permite Cambiar el Vendedor");
    static const QString html = QStringLiteral("Mostrar Información Bicolor HTML");
    static const QVector<T> f = {
        {0, QStringLiteral("Control de Números de Serie"), T::InterruptorEmpresa, "series"},
        {0, QStringLiteral("Control de Lotes y Caducidades"), T::InterruptorEmpresa, "lotesYCaducidades"},
        {0, QStringLiteral("Control de Restaurantes (Comandero y Monitor de Preparación)"),
         T::InterruptorEmpresa, "controlRestaurantes"},
        {0, QStringLiteral("Reproducir Eventos de Sonidos"), T::InterruptorDispositivo, "UtilizarSonidos"},
        {0, QStringLiteral("Utilizar Biométricos al Iniciar Sesión"), T::InterruptorDispositivo,
         "UtilizarBiometricos"},
        {1, QStringLiteral("Clave SAT Default"), T::Texto, "claveSATProductos"},
        {1, QStringLiteral("Moneda por Default"), T::ListaMoneda, "monedaIDProductos"},
        {1, QStringLiteral("Unidad de Medida por Default"), T::ListaUnidad, "unidadIDProductos"},
        {1, QStringLiteral("Autonumeración de Clave al Insertar"), T::InterruptorEmpresa,
         "AutoNumeraCatalogosProductos"},
        {1, QStringLiteral("Captura Manual de Existencia y Costo"), T::InterruptorEmpresa, "CapInvInicial"},
        {1, QStringLiteral("Mostrar Claves de Identificación en Consultas"), T::InterruptorDispositivo,
         "MostrarClavesIdentificacion"},
        {1, html, T::InterruptorDispositivo, "MostrarHTMLCatalogoProductos"},
        {2, QStringLiteral("Municipio por Default"), T::Texto, "municipioDefault"},
        {2, QStringLiteral("Estado de la República por Default"), T::ListaEstado, "estadoDefault"},
        {2, QStringLiteral("Días de Crédito por Default"), T::Numero, "diasCreditoCliente"},
        {2, html, T::InterruptorDispositivo, "MostrarHTMLCatalogoClientes"},
        {3, QStringLiteral("Cliente por Default"), T::ListaCliente, "ClienteDefaultCot"},
        {3, QStringLiteral("Manejo de IVA"), T::ModoIVA, "desglosaCot"},
        {3, QStringLiteral("Moneda por Default"), T::ListaMoneda, "monedaIDCot"},
        {3, QStringLiteral("Número Decimales"), T::NumeroDispositivo, "NumeroDecimalesCotizacion"},
        {3, QStringLiteral("Permite Cotizar sin Existencia"), T::InterruptorDispositivo,
         "PermiteCotizarSinExistencia"},
        {3, vendedor, T::InterruptorEmpresa, "permiteCambiarVendedorCot"},
        {3, QStringLiteral("Permite Cotizar debajo del Costo"), T::InterruptorDispositivo,
         "PermiteCotizarBajoCosto"},
        {3, camara, T::InterruptorDispositivo, "UtilizaCamaraComoEscanerCotizaciones"},
        {3, foto, T::InterruptorDispositivo, "MostrarFotografiaEnCotizaciones"},
        {3, cantidad, T::InterruptorDispositivo, "SolicitarCantidadAlElegirProductoCotizaciones"},
        {4, QStringLiteral("Cliente por Default"), T::ListaCliente, "clienteDefaultRem"},
        {4, QStringLiteral("Manejo de IVA"), T::ModoIVA, "desglosaRem"},
        {4, QStringLiteral("Moneda por Default"), T::ListaMoneda, "monedaIDRem"},
        {4, QStringLiteral("Forma de Pago por Default"), T::ListaMetodoPago, "femetodoidrem"},
        {4, QStringLiteral("Número Decimales"), T::Numero, "DecimalesCantKioskoPV"},
        {4, QStringLiteral("Permite Vender sin Existencia"), T::InterruptorEmpresa, "remSinExistencia"},
        {4, vendedor, T::InterruptorEmpresa, "permiteCambiarVendedorRem"},
        {4, QStringLiteral("Permite Vender debajo del Costo"), T::InterruptorEmpresa, "remBajoCosto"},
        {4, QStringLiteral("Tipo de Pago por Default"), T::TipoPago, "tipoPagoRemision"},
        {4, camara, T::InterruptorDispositivo, "UtilizaCamaraComoEscanerVentas"},
        {4, foto, T::InterruptorDispositivo, "MostrarFotografiaEnVentas"},
        {4, cantidad, T::InterruptorDispositivo, "SolicitarCantidadAlElegirProductoPV"},
        {4, QStringLiteral("Ocultar Cotizaciones Remisionadas"), T::InterruptorDispositivo,
         "OcultarCotizacionesRemisionadas"},
        {5, vendedor, T::InterruptorEmpresa, "permiteCambiarVendedorComanda"},
        {5, QStringLiteral("Imprime Comanda al Grabar"), T::InterruptorEmpresa, "imprimeComandaAlGrabar"},
        {5, QStringLiteral("Imprime Cuenta al Cerrar Comanda"), T::InterruptorEmpresa,
         "imprimeCuentaAlPagar"},
        {6, QStringLiteral("Manejo de IVA"), T::ModoIVA, "desglosaRM"},
        {6, QStringLiteral("Moneda por Default"), T::ListaMoneda, "monedaIDRM"},
        {6, QStringLiteral("Forma de Pago por Default"), T::ListaMetodoPago, "FEmetodoIDRM"},
        {6, QStringLiteral("Número Decimales"), T::NumeroDispositivo, "NumeroDecimalesCompras"},
        {6, QStringLiteral("Costo Promedio"), T::InterruptorEmpresa, "actPrecioCompraOC"},
        {6, camara, T::InterruptorDispositivo, "UtilizaCamaraComoEscanerCompras"},
        {6, foto, T::InterruptorDispositivo, "MostrarFotografiaEnCompras"},
        {6, cantidad, T::InterruptorDispositivo, "SolicitarCantidadAlElegirCompras"},
        {7, QStringLiteral("Forma de Pago por Default"), T::ListaMetodoPago, "feMetodoIDCxCRem"},
        {7, QStringLiteral("Prorrateo al Pagar Remisiones"), T::InterruptorDispositivo, "CxCProrrateo"},
    };
    return f;
}

// The empty text for a code outside 1 to 4 doubles as the sign of an unknown mode, which
// CargaValores and Pulsa test for.
QString ConfiguracionBD::TextoModoIVA(int codigo) {
    switch (codigo) {
    case 1:
        return QStringLiteral("Desglosar");
    case 2:
        return QStringLiteral("Agregar");
    case 3:
        return QStringLiteral("Individual por Producto");
    case 4:
        return QStringLiteral("Ninguno");
    default:
        return QString();
    }
}

int ConfiguracionBD::SiguienteModoIVA(int codigo) {
    // Steps through the modes in a circle: 1 gives 1 % 4 + 1 = 2, and 4 gives 4 % 4 + 1 = 1. A
    // code outside the range comes back unchanged.
    return codigo >= 1 && codigo <= 4 ? codigo % 4 + 1 : codigo;
}

TListasConfiguracion ConfiguracionBD::CargaListas(int empresaID) {
    const TParametrosBD p = {{"EmpresaID", empresaID}};
    // Like the screen's lookups, every list but the states needs the company's Configura row.
    const QString conConfigura = QStringLiteral(
        " empresaID = :EmpresaID and exists (Select 1 From Configura Where empresaID = :EmpresaID) ");
    TListasConfiguracion l;
    // Fields are taken by position in the Select: 0 is the id, 1 the name and 2 the SAT key. The
    // name goes in twice, as the text shown in the list and as the plain name; the id becomes the
    // key that CargaValores compares with the stored value.
    for (const auto& f :
         c_.Ejecuta("Select ID, unidad, claveSAT From Unidades Where" + conConfigura + "Order By Unidad", p)
             .Filas)
        l.Unidades.push_back({f[1].toString(), f[0].toString(), f[1].toString(), QString(), f[2].toString()});
    for (const auto& f : c_.Ejecuta("Select ID, descripcion, TipoCambioVenta, Multiplica From Monedas Where" +
                                        conConfigura + "Order By ID",
                                    p)
                             .Filas)
        l.Monedas.push_back({f[1].toString(), f[0].toString(), f[1].toString(), QString(), QString()});
    // The states are shared by all companies, so this query takes no parameters.
    for (const auto& f : c_.Ejecuta("select id, estado from Estados Order By estado").Filas)
        l.Estados.push_back({f[1].toString(), f[0].toString(), f[1].toString(), QString(), QString()});
    for (const auto& f : c_.Ejecuta("Select ID, descripcion, claveSAT From FEMetodosPago Where" +
                                        conConfigura + "Order By ClaveSAT",
                                    p)
                             .Filas)
        l.MetodosPago.push_back({f[1].toString(), f[0].toString(), f[1].toString(), QString(), QString()});
    // Each part of the address is coalesced because joining a null with || would make the whole
    // address null; trim then removes the space left by a missing street or number.
    for (const auto& f : c_.Ejecuta("Select ID, nombre, telefono, Rfc, coalesce(esHombre, 1) as esHombre, "
                                    "trim(coalesce(calle, '') || ' "
                                    "' || coalesce(numeroExterior, '')) as domicilio From Clientes Where" +
                                        conConfigura + "Order By nombre",
                                    p)
                             .Filas) {
        const QString nombre = f[1].toString(), telefono = f[2].toString(), domicilio = f[5].toString();
        // The phone is added only when there is one: "Ana (555) Hidalgo 10" against "Ana Hidalgo
        // 10".
        const QString texto =
            telefono.isEmpty() ? nombre + " " + domicilio : nombre + " (" + telefono + ")" + " " + domicilio;
        // A Mexican RFC has 12 characters for a company and 13 for a person, so the length picks
        // the company icon. Otherwise esHombre decides, and a null there was already turned into 1
        // by the query.
        const QString icono = f[3].toString().trimmed().length() == 12 ? QStringLiteral("Empresa")
                              : f[4].toInt() == 1                      ? QStringLiteral("Hombre")
                                                                       : QStringLiteral("Mujer");
        // Here the list text and the name differ: the list shows phone and address, while the
        // settings row shows only the name once the client is chosen.
        l.Clientes.push_back({texto, f[0].toString(), nombre, icono, QString()});
    }
    return l;
}

// Fills one value per table row from the record, the context and the lists. Returns false when the
// company has no Configura record, and leaves the caller's values untouched in that case.
bool ConfiguracionBD::CargaValores(int empresaID, const TContextoSesion& ctx,
                                   const TListasConfiguracion& listas, QVector<TValorFila>& valores) {
    const QVector<T>& filas = Filas();
    // Only company settings have a column. This filter must skip exactly the kinds that leave the
    // loop below early, because the columns are then read back by counting.
    QStringList columnas;
    for (const T& f : filas)
        if (f.Clase != T::InterruptorDispositivo && f.Clase != T::NumeroDispositivo)
            columnas << f.Clave;
    const TResultadoBD r =
        c_.Ejecuta("Select " + columnas.join(", ") + " From Configura Where empresaID = :EmpresaID",
                   {{"EmpresaID", empresaID}});
    if (r.Filas.isEmpty())
        return false;
    const QVector<QVariant>& fila = r.Filas.first();
    TContextoSesion& c = const_cast<TContextoSesion&>(ctx); // the accessors below only read
    // Resizing keeps values from an earlier load, which is why each one is reset before it is
    // filled.
    valores.resize(filas.size());
    // Counts columns, not rows. The first three rows take columns 0 to 2, the two device switches
    // after them take none, and "claveSATProductos" in row 5 therefore reads column 3.
    int col = 0;
    for (int i = 0; i < filas.size(); ++i) {
        const T& f = filas[i];
        TValorFila& v = valores[i];
        v = TValorFila();
        if (f.Clase == T::InterruptorDispositivo) {
            const bool* campo = InterruptorContexto(c, f.Clave);
            // A key without a field in the context counts as off.
            v.Marcado = campo && *campo;
            v.Texto = v.Marcado ? Si : No;
            continue;
        }
        if (f.Clase == T::NumeroDispositivo) {
            const int* campo = EnteroContexto(c, f.Clave);
            v.Numero = campo ? *campo : 0;
            v.Texto = QString::number(int(v.Numero));
            continue;
        }
        // Advances only for company settings, once for each, before the kind is examined.
        const QVariant dato = fila[col++];
        switch (f.Clase) {
        case T::InterruptorEmpresa:
            // Only 1 counts as on; a null converts to 0 and shows as "NO".
            v.Marcado = dato.toInt() == 1;
            v.Texto = v.Marcado ? Si : No;
            break;
        case T::Texto:
            v.Texto = dato.toString();
            break;
        case T::Numero:
            v.Numero = dato.toDouble();
            v.Texto = NumeroTexto(v.Numero);
            break;
        case T::ModoIVA:
            v.Texto = TextoModoIVA(dato.toInt());
            // An unknown code becomes 0 with an empty text, so number and text never disagree.
            v.Numero = v.Texto.isEmpty() ? 0 : dato.toInt();
            break;
        case T::TipoPago:
            v.Numero = dato.toInt();
            v.Texto = TextoTipoPago(dato.toInt());
            break;
        // The remaining kinds hold the id of a catalogue entry. The row shows the entry's name and
        // keeps its key; with a null id, or one absent from the list, both stay empty.
        default: {
            const QString id = dato.toString();
            if (id.isEmpty())
                break;
            // The pointer is not tested: every kind without a list has been dealt with above, so
            // De returns one here.
            for (const TEntradaCatalogo& e : *listas.De(f.Clase))
                if (e.Clave.compare(id, Qt::CaseInsensitive) == 0) {
                    // The plain name is preferred, so a client appears without phone and address;
                    // the list text stands in when there is no name.
                    v.Texto = e.Nombre.isEmpty() ? e.Caption : e.Nombre;
                    v.Clave = e.Clave;
                    break;
                }
        }
        }
    }
    return true;
}

// Turns the screen's values into one named parameter per company setting, in table order. A
// setting left without a value is passed as an invalid QVariant, so the column is still assigned
// instead of being left out.
TParametrosBD ConfiguracionBD::Parametros(const QVector<TValorFila>& valores) {
    const QVector<T>& filas = Filas();
    TParametrosBD p;
    // Stops at the shorter of the two, so an incomplete vector gives fewer parameters rather than
    // a read past its end.
    for (int i = 0; i < filas.size() && i < valores.size(); ++i) {
        const T& f = filas[i];
        const TValorFila& v = valores[i];
        QVariant valor;
        switch (f.Clase) {
        case T::InterruptorDispositivo:
        case T::NumeroDispositivo:
            // Continues the loop, not just the switch, so device settings add no parameter and
            // never reach the Update.
            continue;
        case T::InterruptorEmpresa:
            valor = v.Marcado ? 1 : 0;
            break;
        case T::Texto:
            // Text made only of spaces counts as empty and leaves the value unset; other text
            // passes through LimpiaTexto first.
            if (!v.Texto.trimmed().isEmpty())
                valor = LimpiaTexto(v.Texto);
            break;
        case T::Numero:
        case T::ModoIVA:
        case T::TipoPago:
            // These are stored as whole numbers, and the cast drops the fraction: 30.9 is saved as
            // 30.
            valor = static_cast<int>(v.Numero);
            break;
        default:
            // List rows save the key, not the visible name: a chosen entry with key "12" is sent
            // as the number 12.
            if (!v.Clave.isEmpty())
                valor = v.Clave.toInt();
        }
        p.push_back({f.Clave, valor});
    }
    return p;
}

// Writes the company settings in a single Update, then the device numbers. Device switches are
// missing on purpose, since Pulsa has already saved each one when it was clicked.
void ConfiguracionBD::Guarda(int empresaID, const QVector<TValorFila>& valores, TContextoSesion& ctx) {
    TParametrosBD p = Parametros(valores);
    QStringList asignaciones;
    // Each parameter's name is also its column, so an entry becomes "series = :series".
    for (const auto& par : p)
        asignaciones << par.first + " = :" + par.first;
    // Added after the assignments are built, so the company id serves the Where clause and is not
    // itself assigned.
    p.push_back({"EmpresaID", empresaID});
    c_.Ejecuta("Update Configura Set " + asignaciones.join(", ") + " Where empresaID = :EmpresaID", p);
    // Comes after the Update, so an exception there leaves the device numbers as they were.
    const QVector<T>& filas = Filas();
    for (int i = 0; i < filas.size() && i < valores.size(); ++i)
        if (filas[i].Clase == T::NumeroDispositivo)
            EscribeEnteroDispositivo(ctx, filas[i].Clave, static_cast<int>(valores[i].Numero));
}

// Applies a click to one row's value. Returns true when the kind is handled here, even if the
// value stays the same; false for a row outside the table and for texts, numbers and lists, which
// a click alone cannot change.
bool ConfiguracionBD::Pulsa(int fila, TValorFila& v, TContextoSesion& ctx, const QString& usuarioInicio) {
    if (fila < 0 || fila >= Filas().size())
        return false;
    const T& f = Filas()[fila];
    if (EsInterruptor(f.Clase)) {
        v.Marcado = !v.Marcado;
        v.Texto = v.Marcado ? Si : No;
        // A device switch takes effect and is saved at once. A company switch changes only in v
        // and reaches the database when Guarda runs.
        if (f.Clase == T::InterruptorDispositivo)
            EscribeInterruptorDispositivo(ctx, f.Clave, v.Marcado);
        // Biometric sign-in remembers who switched it on; no password is kept, since this platform has
        // no biometric sign-in that could use it.
        if (f.Clave == QLatin1String("UtilizarBiometricos") && v.Marcado) {
            ctx.EscribeTexto(QStringLiteral("UltimoUsuarioBiometricos"), usuarioInicio);
            // A second save is needed, because the one made with the switch ran before the user
            // name was written. Switching off leaves the remembered name in place.
            ctx.GuardaPreferencias();
        }
        return true;
    }
    if (f.Clase == T::ModoIVA) {
        const int siguiente = SiguienteModoIVA(static_cast<int>(v.Numero));
        // Happens when the current code is outside 1 to 4, for example 0 after loading an unknown
        // mode: it has no successor, so the row stays as it is, though the click counts as
        // handled.
        if (TextoModoIVA(siguiente).isEmpty())
            return true;
        v.Numero = siguiente;
        v.Texto = TextoModoIVA(siguiente);
        return true;
    }
    if (f.Clase == T::TipoPago) {
        // Alternates between two types: 0 becomes 1, and a nonzero number goes back to 0.
        v.Numero = v.Numero != 0 ? 0 : 1;
        v.Texto = TextoTipoPago(static_cast<int>(v.Numero));
        return true;
    }
    return false;
}
