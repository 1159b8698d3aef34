/*
 * Sets up the shared accounts window for customers who owe, and produces the receipt of a payment.
 * The constructor hands the base class the wording and switches from Ajustes, then loads the
 * device's templates and copy count from the session's INI file. For a receipt, EscribeRecibo
 * reads the stored payment back, writes the ticket file and then, depending on the option, views
 * or prints it. The copy count read at start is the one printing uses.
 */
#include "quotes/TCxCF.h"

#include <stdexcept>

#include "core/data/TConsultaBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "quotes/logic/ReciboPagoCxC.h"
#include "tickets/TImpresoras.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketPDF.h"
#include "ui/TVisorPDFF.h"

TCxCF* CxCF = nullptr;

// Static, because the constructor calls it to feed the base class before this object exists.
TConfiguracionCuentas TCxCF::Ajustes() {
    TConfiguracionCuentas c;
    c.Tipo = TTipoCuenta::PorCobrar;
    c.Nombre = QStringLiteral("CxCF");
    c.Caption = QStringLiteral("Cuentas x Cobrar");
    c.Titulo = QStringLiteral("Cuentas por Cobrar");
    c.Sufijo = QStringLiteral("CxC");
    c.Parte = QStringLiteral("Cliente");
    c.Bloqueos = true;
    c.MetodoDefault = true;
    c.Finalizar = true;
    c.Copias = true;
    return c;
}

TCxCF::TCxCF(QWidget* parent) : TCuentasF(Ajustes(), parent) {
    CxCF = this;
    TContextoSesion* s = Sesion();
    // Without a session or its INI file nothing is read, and the members keep the values they
    // already had.
    if (s && s->ArchivoINI) {
        TArchivoINI& ini = *s->ArchivoINI;
        const QString& e = s->NombreIdentificadorINI;
        // The two templates go together: both are read when the first is there, both written otherwise.
        if (ini.ValueExists(QStringLiteral("PlantillaCxCRemision"), e)) {
            PlantillaCxCRemision = ini.ReadString(QStringLiteral("PlantillaCxCRemision"), e, QString());
            PlantillaCxCCFDI = ini.ReadString(QStringLiteral("PlantillaCxCCFDI"), e, QString());
        } else {
            ini.WriteString(QStringLiteral("PlantillaCxCRemision"), e, QString());
            ini.WriteString(QStringLiteral("PlantillaCxCCFDI"), e, QString());
        }
        NumeroCopiasCuenta = s->LeeEntero(QStringLiteral("NumeroCopiasCxCRemision"), 1);
        ini.UpdateFile();
    }
}

TCxCF::~TCxCF() {
    // A window destroyed after a newer one was created must not clear the pointer to the newer
    // one.
    if (CxCF == this)
        CxCF = nullptr;
}

// Writes the same key the constructor reads, so the new count is found at the next start.
void TCxCF::CopiasCambiadas(int copias) {
    if (Sesion() && Sesion()->ArchivoINI) {
        Sesion()->ArchivoINI->WriteString(QStringLiteral("NumeroCopiasCxCRemision"),
                                          Sesion()->NombreIdentificadorINI, QString::number(copias));
        Sesion()->ArchivoINI->UpdateFile();
    }
}

// Returns an empty text on success, otherwise the message to show. The payment is already stored
// by then, so an error here concerns its receipt alone.
QString TCxCF::EscribeRecibo(const TPagoRegistrado& pago) {
    try {
        TConexionBD& c = *ModuloDeDatos->ConexionBD;
        TConsultaBD impresiones(&c);
        impresiones.SQL << TTicketImpresion::Sentencia();
        impresiones.SetParam("EmpresaID", pago.Pago.EmpresaID);
        impresiones.Open();
        const TTicketPago recibo =
            ReciboPagoCxC::Lee(c, pago.Pago.EmpresaID, pago.Guardado.Folio, pago.Resto, pago.SaldoParte,
                               TTicketImpresion::Lee(impresiones, QStringLiteral("CC")));
        // The file must be written before the print branch, which sends the file at RutaArchivo
        // rather than the receipt object.
        ReciboPagoCxC::Escribe(recibo, TTicketEntorno::Actual());
        if (pago.Opcion == 201)
            TVisorPDFF::Abre(ReciboPagoCxC::NombreArchivo(recibo));
        if (pago.Opcion == 200) {
            const TDestinoImpresion destino{
                Sesion() ? Sesion()->LeeTexto(QStringLiteral("ImpresoraCxCRemision"), QString()) : QString(),
                NumeroCopiasCuenta};
            const QString error =
                Impresoras::Imprime(TTicketPDF::RutaArchivo(), destino,
                                    QStringLiteral("Pago ") + QString::number(pago.Guardado.Folio));
            if (!error.isEmpty())
                return error;
        }
    } catch (const ErrorBD& e) {
        return e.mensaje();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}
