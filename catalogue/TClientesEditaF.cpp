/*
 * Builds the customer editor's rows and pick lists and decides how a number typed into the
 * whole-number edit reaches its row. The price list gets its options here; those for state,
 * payment, CFDI use and tax regime wait for the initial timer, which loads them from the database.
 * From then on the rows are read and written by their number in the Fila enum.
 */
#include "catalogue/TClientesEditaF.h"

#include "catalogue/ValidaCliente.h"
#include "core/data/TModuloDeDatos.h"

TClientesEditaF* ClientesEditaF = nullptr;

TClientesEditaF::TClientesEditaF(int id, QWidget* parent)
    : TFormaEditorTercero("ClientesEditaF", QStringLiteral("Edición de Cliente"), "Cliente", id, parent,
                          FilaRazonSocial, FilaLimiteCredito) {
    TablaPrecios = NuevaLista("TablaPrecios", QStringLiteral("Seleccione el Precio de Venta"));
    // The option shown as "Precio 3" carries the key "3", the bare number that the price row keeps
    // in its TagString.
    for (int i = 1; i <= 5; ++i)
        TablaPrecios->Agrega(QStringLiteral("Precio %1").arg(i), QString::number(i));
    ListaGeneros = NuevaListaGeneros();
    ListaEstados = NuevaLista("ListaEstados", QStringLiteral("Seleccione el Estado de la República"));
    ListaMetodosPagos = NuevaLista("ListaMetodosPagos", QStringLiteral("Seleccione el Método de Pago"));
    ListaFormasPagos = NuevaLista("ListaFormasPagos", QStringLiteral("Seleccione la Forma de Pago"));
    ListaUsosCFDI = NuevaLista("ListaUsosCFDI", QStringLiteral("Seleccione el Uso del CFDI"));
    ListaRegimenesFiscales =
        NuevaLista("ListaRegimenesFiscales", QStringLiteral("Seleccione el Régimen Fiscal"));

    AgregaDomicilio({"Código Postal (Requerido)", 0, 0, "CodigoPostal", Descripcion},
                    {"Estado", 0, 8, "Estados", ListaEstados}, {"País", 0, 0, "Estados", Descripcion});
    // The order must match the Fila enum from FilaCelular to FilaRetencionIVA: fifteen rows for
    // fifteen names. A row added or moved in only one of the two makes the loading code write
    // values into a neighbouring row.
    AgregaFilas({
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
    });
    // Stays up until TemporizadorInicialTimer has loaded the lists and the record.
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
}

TClientesEditaF::~TClientesEditaF() {
    // Another editor may have taken the global since; only this window's own pointer is cleared.
    if (ClientesEditaF == this)
        ClientesEditaF = nullptr;
}

// One edit serves several rows, so the selected row decides: the two telephones are taken as text
// here, and the rest, such as the credit days, goes to the base class as a number.
void TClientesEditaF::CantidadSinDecimalChange() {
    const int fila = Vista->Seleccionada();
    // With Tag at 1 the edit's changes are not taken as the user's input.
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

QString TClientesEditaF::ErrorCaptura() const {
    return ValidaCliente(Descripciones());
}
