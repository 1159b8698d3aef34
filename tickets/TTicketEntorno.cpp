/*
 * Fills the ticket environment from two optional sources: first the session, which gives print
 * settings and user, then the company row of the shared DatosEmpresa dataset. When a source is
 * missing, its fields keep the struct's defaults.
 */
#include "tickets/TTicketEntorno.h"

#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"

TTicketEntorno TTicketEntorno::Actual() {
    TTicketEntorno e;
    if (Sesion()) {
        e.AnchoImpresionMM = Sesion()->AnchoImpresionMM;
        e.TamanoFuenteDatosEmpresa = Sesion()->TamanoFuenteDatosEmpresa;
        e.TamanoFuenteCabecera = Sesion()->TamanoFuenteCabecera;
        e.TamanoFuenteDatosDetalle = Sesion()->TamanoFuenteDatosDetalle;
        e.TamanoFuentePiePagina = Sesion()->TamanoFuentePiePagina;
        e.NombreDeUsuario = Sesion()->NombreDeUsuario;
        e.IDusuario = Sesion()->IDusuario;
    }
    if (!ModuloDeDatos)
        return e;
    TConsultaBD* d = ModuloDeDatos->DatosEmpresa;
    const int empresa = Sesion() ? Sesion()->EmpresaIDSeleccionada.toInt() : 0;
    // The row is reused while it belongs to the selected company, 0 without a session. The
    // emptiness test comes before the field read, which needs a row.
    if (!d->Active() || d->IsEmpty() || d->FieldByName("empresaID").AsInteger() != empresa) {
        d->Close();
        d->SetParam("empresaID", empresa);
        d->Open();
    }
    d->First();
    if (d->Eof())
        return e;
    // A column missing from the result gives an empty string.
    auto texto = [d](const char* c) { return d->HasField(c) ? d->FieldByName(c).AsString() : QString(); };
    e.Logotipo2 = d->HasField("Logotipo2") ? d->FieldByName("Logotipo2").AsBytes() : QByteArray();
    e.NombreEmpresaLargo = texto("nombreEmpresaLargo");
    e.CalleDomicilio = texto("calleDomicilio");
    e.NumeroExterior = texto("numeroExterior");
    e.Municipio = texto("municipio");
    e.Estado = texto("estado");
    e.Telefono = texto("telefono");
    e.Email = texto("email");
    return e;
}
