/*
 * Gathers what a ticket needs besides its document: print settings and user from QuorvandelF, and
 * the company's data from the shared dataset DatosEmpresa. Either source may be absent, and the
 * fields it would fill then keep their initial values.
 */
#include "core/TTicketEntorno.h"

#include "core/TModuloDeDatos.h"
#include "core/TQuorvandelF.h"

TTicketEntorno TTicketEntorno::Actual() {
    TTicketEntorno e;
    if (QuorvandelF) {
        e.AnchoImpresionMM = QuorvandelF->AnchoImpresionMM;
        e.TamanoFuenteDatosEmpresa = QuorvandelF->TamanoFuenteDatosEmpresa;
        e.TamanoFuenteCabecera = QuorvandelF->TamanoFuenteCabecera;
        e.TamanoFuenteDatosDetalle = QuorvandelF->TamanoFuenteDatosDetalle;
        e.TamanoFuentePiePagina = QuorvandelF->TamanoFuentePiePagina;
        e.NombreDeUsuario = QuorvandelF->NombreDeUsuario;
        e.IDusuario = QuorvandelF->IDusuario;
    }
    if (!ModuloDeDatos)
        return e;
    TConsultaBD* d = ModuloDeDatos->DatosEmpresa;
    const int empresa = QuorvandelF ? QuorvandelF->EmpresaIDSeleccionada.toInt() : 0;
    // The dataset stays open between tickets and is queried again only when it is closed, empty or
    // on another company, for example when it holds company 1 and company 2 is now selected.
    if (!d->Active() || d->IsEmpty() || d->FieldByName("empresaID").AsInteger() != empresa) {
        d->Close();
        d->SetParam("empresaID", empresa);
        d->Open();
    }
    // The dataset is shared, so its cursor is put back on the first row before reading.
    d->First();
    if (d->Eof())
        return e;
    // A column that the result lacks gives an empty text.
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
