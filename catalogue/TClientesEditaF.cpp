#include "catalogue/TClientesEditaF.h"

#include "catalogue/ValidaCliente.h"
#include "core/data/TModuloDeDatos.h"
#include "ui/Sonido.h"

TClientesEditaF* ClientesEditaF = nullptr;

TClientesEditaF::TClientesEditaF(int id, QWidget* parent)
    : TFormaEditor("ClientesEditaF", QStringLiteral("Edición de Cliente"), "Cliente", id, parent) {
    InsertarCliente = NuevoTemporizador("InsertarCliente");
    CambiarCliente = NuevoTemporizador("CambiarCliente");
    connect(InsertarCliente, &QTimer::timeout, this, [this] { InsertarClienteTimer(); });
    connect(CambiarCliente, &QTimer::timeout, this, [this] { CambiarClienteTimer(); });

    NuevaCantidad();
    NuevaCantidadSinDecimal();
    TablaPrecios = NuevaLista("TablaPrecios", QStringLiteral("Seleccione el Precio de Venta"));
    for (int i = 1; i <= 5; ++i)
        TablaPrecios->Agrega(QStringLiteral("Precio %1").arg(i), QString::number(i));
    ListaGeneros = NuevaLista("ListaGeneros", QStringLiteral("Seleccione el Género"));
    ListaGeneros->Agrega(QStringLiteral("SÍ"), "1");
    ListaGeneros->Agrega(QStringLiteral("NO"), "2");
    ListaEstados = NuevaLista("ListaEstados", QStringLiteral("Seleccione el Estado de la República"));
    ListaMetodosPagos = NuevaLista("ListaMetodosPagos", QStringLiteral("Seleccione el Método de Pago"));
    ListaFormasPagos = NuevaLista("ListaFormasPagos", QStringLiteral("Seleccione la Forma de Pago"));
    ListaUsosCFDI = NuevaLista("ListaUsosCFDI", QStringLiteral("Seleccione el Uso del CFDI"));
    ListaRegimenesFiscales =
        NuevaLista("ListaRegimenesFiscales", QStringLiteral("Seleccione el Régimen Fiscal"));

    Vista->AgregaCategoria(0, QStringLiteral("Generales"));
    Vista->AgregaCategoria(1, QStringLiteral("Operativos"));
    Vista->AgregaCategoria(2, QStringLiteral("Fiscales"));
    struct Def {
        const char* caption;
        int grupo;
        int tag;
        const char* icono;
        QWidget* detalle;
    };
    const Def filas[] = {
        {"Nombre (Requerido)", 0, 0, "EditarCliente", Descripcion},
        {"Dirección", 0, 0, "Direccion", Descripcion},
        {"Número Exterior", 0, 0, "Numero", Descripcion},
        {"Número Interior", 0, 0, "Numero", Descripcion},
        {"Referencia de Domicilio", 0, 0, "Nota", Descripcion},
        {"Colonia", 0, 0, "Colonia", Descripcion},
        {"Municipio", 0, 0, "Colonia", Descripcion},
        {"Localidad", 0, 0, "Colonia", Descripcion},
        {"Código Postal (Requerido)", 0, 0, "CodigoPostal", Descripcion},
        {"Estado", 0, 8, "Estados", ListaEstados},
        {"País", 0, 0, "Estados", Descripcion},
        {"Teléfono 1 Local", 0, 7, "TelefonoLocal", CantidadSinDecimal},
        {"Teléfono 2 Celular", 0, 7, "TelefonoLocal", CantidadSinDecimal},
        {"Email", 0, 0, "Email", Descripcion},
        {"Contacto", 0, 0, "Clientes", Descripcion},
        {"¿Es Hombre?", 0, 9, "Sexo", ListaGeneros},
        {"Límite de Crédito", 1, 1, "LimiteCredito", Cantidad},
        {"Días de Crédito", 1, 7, "DiasCredito", CantidadSinDecimal},
        {"Precio de Venta", 1, 2, "Precio", TablaPrecios},
        {"Razón Social (Requerido)", 2, 0, "SAT", Descripcion},
        {"RFC (Requerido)", 2, 0, "SAT", Descripcion},
        {"Método de Pago", 2, 3, "Moneda", ListaMetodosPagos},
        {"Forma de Pago", 2, 4, "Moneda", ListaFormasPagos},
        {"Uso de CFDI (Requerido)", 2, 5, "SAT", ListaUsosCFDI},
        {"Régimen Fiscal (Requerido)", 2, 6, "SAT", ListaRegimenesFiscales},
        {"Retención ISR", 2, 1, "Impuestos", Cantidad},
        {"Retención IVA", 2, 1, "Impuestos", Cantidad},
    };
    for (const Def& d : filas) {
        const QString caption = QString::fromUtf8(d.caption);
        AgregaFila(d.grupo, caption, d.tag, d.icono, caption.contains(QStringLiteral("(Requerido)")),
                   d.detalle);
    }
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
}

TClientesEditaF::~TClientesEditaF() {
    if (ClientesEditaF == this)
        ClientesEditaF = nullptr;
}

QStringList TClientesEditaF::Descripciones() const {
    QStringList r;
    for (int i = 0; i < Vista->Cuenta(); ++i)
        r << Vista->Fila(i).Description;
    return r;
}

void TClientesEditaF::DescripcionChange() {
    const int fila = Vista->Seleccionada();
    if (Descripcion->Tag != 0 || fila < 0)
        return;
    const QString texto = MayusculasAZ(Descripcion->text()).trimmed();
    Vista->Fila(fila).Description = texto;
    // A new customer's legal name starts as the first text typed.
    if (EsNuevo() && Vista->Fila(FilaRazonSocial).Description.trimmed().isEmpty())
        Vista->Fila(FilaRazonSocial).Description = texto;
    CierraDetalleFila();
}

void TClientesEditaF::CantidadSinDecimalChange() {
    const int fila = Vista->Seleccionada();
    if (CantidadSinDecimal->Tag == 1)
        return;
    if (fila == FilaTelefono || fila == FilaCelular) {
        // A telephone number keeps its digits as typed, leading zeros included.
        const QString texto = CantidadSinDecimal->text().trimmed();
        Vista->Fila(fila).Description = texto;
        Vista->Fila(fila).TagString = texto;
        Vista->Fila(fila).TagFloat = 0;
        CierraDetalleFila();
        return;
    }
    TFormaEditor::CantidadSinDecimalChange();
}

void TClientesEditaF::BotonSiguienteClick() {
    const QString error = ValidaCliente(Descripciones());
    if (!error.isEmpty()) {
        MuestraError(error);
        return;
    }
    ReproduceSonido("Click.mp3");
    if (Vista->Fila(FilaLimiteCredito).Description.trimmed().isEmpty())
        Vista->Fila(FilaLimiteCredito).Description = QStringLiteral("0.00");
    if (!EsNuevo()) {
        CrearHiloProgreso(QStringLiteral("Modificando Cliente"));
        CambiarCliente->start();
    } else {
        CrearHiloProgreso(QStringLiteral("Insertando Cliente"));
        InsertarCliente->start();
    }
}
