/*
 * Edits the company's settings and the device's switches in one table whose rows follow the order
 * of ConfiguracionBD::Filas(). The constructor builds the rows, and the initial timer fills the
 * choice lists and then the values. Clicks and editors change only the row's fields, apart from
 * what ConfiguracionBD::Pulsa does itself; the save button starts a timer that collects all the
 * rows and hands them to Guarda. Values and rows are matched purely by position, so the order of
 * the rows must not change between loading and saving.
 */
#include "admin/TConfiguracionF.h"

#include <QToolButton>

#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "ui/Sonido.h"

TConfiguracionF* ConfiguracionF = nullptr;

namespace {
using T = TFilaConfiguracion;
// The tag decides what a click does: rows with 2, 3 or 4 change in place, while the others (0 for
// text, 1 for numbers, 10 for lists) go to the base class with their editor.
constexpr int TagInterruptor = 2, TagModoIVA = 3, TagTipoPago = 4, TagLista = 10;
} // namespace

TConfiguracionF::TConfiguracionF(QWidget* parent)
    : TFormaEditor("ConfiguracionF", QStringLiteral("Configuración del Sistema"), "TablaConfiguracion", 0,
                   parent) {
    TablaConfiguracion = Vista;
    NuevaCantidad();
    Descripcion->setMaxLength(255);
    ListaMonedas = NuevaLista("ListaMonedas", QStringLiteral("Seleccione la Moneda"));
    ListaUnidades = NuevaLista("ListaUnidades", QStringLiteral("Seleccione la Unidad de Medida"));
    ListaEstados = NuevaLista("ListaEstados", QStringLiteral("Seleccione el Estado de la República"));
    ListaTiposPagos = NuevaLista("ListaTiposPagos", QStringLiteral("Seleccione la Forma de Pago"));
    // Set up by hand, unlike the four lists above, because its click goes to a handler of this
    // class. It therefore has to be added to Listas and to the view here as well.
    ListaClientes = new TListaSeleccion("ListaClientes", QStringLiteral("Seleccione el Cliente"), this);
    ListaClientes->MuestraCategoria(false);
    Listas << ListaClientes;
    Vista->AgregaDetalle(ListaClientes);
    connect(ListaClientes, &TListaSeleccion::ItemClick, this, [this](int i) { ListaClientesItemClick(i); });
    CambiarConfiguracion = NuevoTemporizador("CambiarConfiguracion");
    connect(CambiarConfiguracion, &QTimer::timeout, this, [this] { CambiarConfiguracionTimer(); });

    const QStringList& grupos = ConfiguracionBD::Grupos();
    for (int g = 0; g < grupos.size(); ++g)
        Vista->AgregaCategoria(g, grupos[g]);
    for (const T& f : ConfiguracionBD::Filas()) {
        int tag = TagLista;
        // Null for a kind that has no list. Text and number rows replace it below with their
        // editor; switches, the IVA mode and the payment type keep the null because they open
        // nothing.
        QWidget* detalle = ListaDe(f.Clase);
        switch (f.Clase) {
        case T::Texto:
            tag = 0;
            detalle = Descripcion;
            break;
        case T::Numero:
        case T::NumeroDispositivo:
            tag = 1;
            detalle = Cantidad;
            break;
        case T::InterruptorEmpresa:
        case T::InterruptorDispositivo:
            tag = TagInterruptor;
            break;
        case T::ModoIVA:
            tag = TagModoIVA;
            break;
        case T::TipoPago:
            tag = TagTipoPago;
            break;
        default:
            break;
        }
        const int fila = AgregaFila(f.Grupo, f.Caption, tag, QString(), false, detalle);
        Vista->Fila(fila).SiNo = tag == TagInterruptor; // drawn green when on, red when off
    }
}

TConfiguracionF::~TConfiguracionF() {
    if (ConfiguracionF == this)
        ConfiguracionF = nullptr;
}

TListaSeleccion* TConfiguracionF::ListaDe(T::Tipo tipo) const {
    switch (tipo) {
    case T::ListaMoneda:
        return ListaMonedas;
    case T::ListaUnidad:
        return ListaUnidades;
    case T::ListaEstado:
        return ListaEstados;
    case T::ListaMetodoPago:
        return ListaTiposPagos;
    case T::ListaCliente:
        return ListaClientes;
    default:
        return nullptr;
    }
}

// Counterpart of Valores: both must use the same four row fields, or a value would be lost between
// loading and saving. The mark is held as 1 or 0 in DataValue.
void TConfiguracionF::Escribe(int fila, const TValorFila& v) {
    TFilaRegistro& f = Vista->Fila(fila);
    f.Description = v.Texto;
    f.DataValue = v.Marcado ? 1 : 0;
    f.TagFloat = v.Numero;
    f.TagString = v.Clave;
}

// Entry i is row i, which is what lets ItemClick take one row by its index and the save pick out a
// fixed position.
QVector<TValorFila> TConfiguracionF::Valores() const {
    QVector<TValorFila> v(Vista->Cuenta());
    for (int i = 0; i < v.size(); ++i) {
        const TFilaRegistro& f = Vista->Fila(i);
        v[i] = {f.Description, f.DataValue != 0, f.TagFloat, f.TagString};
    }
    return v;
}

void TConfiguracionF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    if (!ModuloDeDatos || !Sesion())
        return;
    try {
        ConfiguracionBD bd(*ModuloDeDatos->ConexionBD);
        listas_ = bd.CargaListas(EmpresaSeleccionada());
        for (T::Tipo t :
             {T::ListaMoneda, T::ListaUnidad, T::ListaEstado, T::ListaMetodoPago, T::ListaCliente}) {
            TListaSeleccion* l = ListaDe(t);
            l->BeginUpdate();
            l->Limpia();
            // Entries are added in catalogue order, since ListaClientesItemClick uses the clicked
            // position as an index into listas_.Clientes. The numeric form of the key is 0 when
            // the key is not a number.
            for (const TEntradaCatalogo& e : *listas_.De(t))
                l->Agrega({e.Caption, e.Clave, e.Clave.toDouble(), QColor(), e.ClaveSAT, e.Icono});
            l->EndUpdate();
        }
        ListaClientes->EstablecePie(QStringLiteral("Número de Registros: %1").arg(listas_.Clientes.size()));
        QVector<TValorFila> v;
        // The lists must be loaded before this call, which receives them. On false the rows stay
        // as they were.
        if (bd.CargaValores(EmpresaSeleccionada(), *Sesion(), listas_, v)) {
            Vista->BeginUpdate();
            for (int i = 0; i < v.size(); ++i)
                Escribe(i, v[i]);
            Vista->EndUpdate();
        }
    } catch (const ErrorBD&) {
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
}

void TConfiguracionF::ItemClick(int fila) {
    if (fila < 0 || fila >= Vista->Cuenta())
        return;
    const int tag = Vista->Fila(fila).Tag;
    if (tag != TagInterruptor && tag != TagModoIVA && tag != TagTipoPago) {
        TFormaEditor::ItemClick(fila);
        return;
    }
    ReproduceSonido("Click.mp3");
    BotonSiguiente->show();
    // Pulsa works on a copy of the row's values, and the row is rewritten only if it returns true.
    // Without a session the click changes nothing in the table.
    TValorFila v = Valores()[fila];
    if (Sesion() && ConfiguracionBD::Pulsa(fila, v, *Sesion(), Sesion()->NombreInicio)) {
        Escribe(fila, v);
        Vista->Refresca();
    }
}

void TConfiguracionF::DescripcionChange() {
    const int fila = Vista->Seleccionada();
    // A blank text is ignored: the row keeps its value and the editor stays open. The same goes
    // for a change that arrives while the editor's Tag is not 0.
    if (Descripcion->Tag != 0 || fila < 0 || Descripcion->text().trimmed().isEmpty())
        return;
    Vista->Fila(fila).Description = MayusculasAZ(Descripcion->text());
    CierraDetalleFila();
}

void TConfiguracionF::CantidadChange() {
    const int fila = Vista->Seleccionada();
    if (Cantidad->Tag != 0 || fila < 0)
        return;
    const QString texto = Cantidad->text().trimmed();
    bool numero = false;
    const double valor = texto.toDouble(&numero);
    if (texto.isEmpty() || !numero || valor < 0)
        return; // the row keeps its value and the editor stays open
    Vista->Fila(fila).Description = texto;
    Vista->Fila(fila).TagFloat = valor;
    CierraDetalleFila();
}

void TConfiguracionF::ListaClientesItemClick(int indice) {
    const int fila = Vista->Seleccionada();
    if (fila < 0 || indice < 0 || indice >= listas_.Clientes.size())
        return;
    // The name is what the row shows; the key in TagString is what Valores passes on as Clave.
    Vista->Fila(fila).Description = listas_.Clientes[indice].Nombre;
    Vista->Fila(fila).TagString = listas_.Clientes[indice].Clave;
    CierraDetalleFila();
}

void TConfiguracionF::BotonSiguienteClick() {
    if (!PermiteAccion(false)) // an administrator's screen
        return;
    ReproduceSonido("Click.mp3");
    CrearHiloProgreso(QStringLiteral("Modificando Configuración"));
    CambiarConfiguracion->start();
}

void TConfiguracionF::CambiarConfiguracionTimer() {
    CambiarConfiguracion->stop();
    // All rows are collected, not just the changed ones. If Guarda throws, the form stays open
    // with these values still in the table.
    const QVector<TValorFila> v = Valores();
    try {
        ConfiguracionBD(*ModuloDeDatos->ConexionBD).Guarda(EmpresaSeleccionada(), v, *Sesion());
    } catch (const ErrorBD& e) {
        TerminarHiloProgreso();
        MuestraError(e.mensaje());
        return;
    }
    // Position 2 must remain the restaurant switch in ConfiguracionBD::Filas(); moving that row
    // would send another setting's state. The signal goes out only after Guarda has returned
    // without an error.
    emit RestauranteCambiado(v[2].Marcado);
    TerminarHiloProgreso();
    close();
}
