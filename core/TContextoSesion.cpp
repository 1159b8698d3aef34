/*
 * Keeps the state of one session in memory: user, company, permission flags and preferences, the
 * last of these backed by the INI file. LeePreferencias fills the preference members through the
 * Lee helpers, which store the default of a missing key while reading it, and then saves the file
 * once. Every key is looked up together with NombreIdentificadorINI, so that name and ArchivoINI
 * have to be in place before the first read. Without ArchivoINI the reads return their defaults
 * and the writes do nothing.
 */
#include "core/TContextoSesion.h"

void TContextoSesion::LimpiaPermisos() {
    // TPermisosMenu::Aplica calls this first and then sets only the flags for which the profile
    // has a row. A permission left out of this list would therefore keep the value of the user
    // before whenever the new profile has no row for it, so a new permission member must be added
    // here as well.
    for (bool* p : {&PermisoCatalogos,
                    &PermisoClientes,
                    &PermisoProductos,
                    &PermisoProveedores,
                    &PermisoUnidades,
                    &PermisoFomasPago,
                    &PermisoMonedas,
                    &PermisoEstados,
                    &PermisoVentas,
                    &PermisoCotizar,
                    &PermisoRemisionar,
                    &PermisoFacturar,
                    &PermisoPuntoVenta,
                    &PermisoComandero,
                    &PermisoMonitorPreparacion,
                    &PermisoGraficas,
                    &PermisoVisorVentas,
                    &PermisoCancelarRemision,
                    &PermisoCancelarCFDI,
                    &PermisoCancelarNC,
                    &PermisoCancelarComanda,
                    &PermisoCambiarVendedorRemision,
                    &PermisoCompras,
                    &PermisoOrdenCompra,
                    &PermisoRecepcionMercancia,
                    &PermisoDevolucionMercancia,
                    &PermisoAjustes,
                    &PermisoTransferencias,
                    &PermisoGastos,
                    &PermisoVisorCompras,
                    &PermisoCancelarRM,
                    &PermisoCancelarDM,
                    &PermisoCancelarAjustes,
                    &PermisoCancelarTransferencias,
                    &PermisoCancelarGastos,
                    &PermisoCxC,
                    &PermisoCarteraCxC,
                    &PermisoPagosRemision,
                    &PermisoPagosCFDI,
                    &PermisoVisorCxC,
                    &PermisoBloquearClienteCxC,
                    &PermisoDesBloquearClienteCxC,
                    &PermisoCancelarPagoRemision,
                    &PermisoCancelarPagoCFDI,
                    &PermisoCxP,
                    &PermisoCarteraCxP,
                    &PermisoPagosCxP,
                    &PermisoVisorCxP,
                    &PermisoConfiguracion})
        *p = false;
}

// Resets the members without touching the INI file. The values differ from the defaults of
// LeePreferencias: UtilizarSonidos is false here and true there, and AnchoImpresionMM is 0 here
// and 57 there. The preferences therefore have to be read after this call, not before it.
void TContextoSesion::ValoresNeutros() {
    Intentos = 0;
    IDusuario = 0;
    UsuarioID.clear();
    EsAdmin = 0;
    IDCliente = 0;
    EmpresaIDSeleccionada.clear();
    RFC.clear();
    NombreUsuario.clear();
    NombreDeUsuario.clear();
    // A caller that needs another name must set it after this reset and before LeePreferencias, or
    // the keys are looked up under this one.
    NombreIdentificadorINI = QStringLiteral("QuorvandelVelantro");
    DireccionWEBServices.clear();
    PuertoWEBServices.clear();
    // These two match the fallbacks in LeePreferencias, so both times are positive even before the
    // preferences are read.
    TiempoConexionBD = 3;
    TiempoRespuestaBD = 35;
    VersionAplicacion.clear();
    PixelesPorPulgada = 96.0;
    PermiteAlmacenarPDF = false;
    // The chain assigns from the right, so each of these ends at 0 until LeePreferencias gives the
    // width and the font sizes their positive defaults.
    AnchoImpresionMM = TamanoFuenteDatosEmpresa = TamanoFuenteCabecera = TamanoFuenteDatosDetalle =
        TamanoFuentePiePagina = NumeroDecimalesCotizacion = NumeroDecimalesCompras = 0;
    for (bool* p :
         {&UtilizaCamaraComoEscanerVentas, &UtilizaCamaraComoEscanerCompras,
          &UtilizaCamaraComoEscanerCotizaciones, &MostrarFotografiaEnVentas, &MostrarFotografiaEnCompras,
          &MostrarFotografiaEnCotizaciones, &SolicitarCantidadAlElegirProductoPV,
          &SolicitarCantidadAlElegirProductoCotizaciones, &SolicitarCantidadAlElegirCompras, &UtilizarSonidos,
          &UtilizarBiometricos, &MostrarClavesIdentificacion, &MostrarHTMLCatalogoProductos,
          &MostrarHTMLCatalogoClientes, &OcultarCotizacionesRemisionadas, &PermiteCotizarSinExistencia,
          &PermiteCotizarBajoCosto, &CxCProrrateo})
        *p = false;
    // Clears the permissions too, so that none survives from the user before.
    LimpiaPermisos();
}

// Reads a text preference. The first read of a missing key also writes it, so the file comes to
// list the setting and the next read finds it there.
QString TContextoSesion::LeeTexto(const QString& clave, const QString& omision) {
    if (!ArchivoINI)
        return omision;
    if (!ArchivoINI->ValueExists(clave, NombreIdentificadorINI)) {
        // UpdateFile is not called here; LeePreferencias calls it once after all its reads instead
        // of once for each key.
        ArchivoINI->WriteString(clave, NombreIdentificadorINI, omision);
        return omision;
    }
    return ArchivoINI->ReadString(clave, NombreIdentificadorINI, omision);
}

int TContextoSesion::LeeEntero(const QString& clave, int omision) {
    if (!ArchivoINI)
        return omision;
    // With TamanoFuenteCabecera missing, 12 is written and returned; from then on the stored
    // number wins. Changing a default in the code therefore has no effect on files that already
    // hold the key.
    if (!ArchivoINI->ValueExists(clave, NombreIdentificadorINI)) {
        ArchivoINI->WriteInteger(clave, NombreIdentificadorINI, omision);
        return omision;
    }
    return ArchivoINI->ReadInteger(clave, NombreIdentificadorINI, omision);
}

bool TContextoSesion::LeeBooleano(const QString& clave, bool omision) {
    if (!ArchivoINI)
        return omision;
    // Existence is tested apart from the value, so a stored false is returned as false even where
    // the default is true, as with UtilizarSonidos.
    if (!ArchivoINI->ValueExists(clave, NombreIdentificadorINI)) {
        ArchivoINI->WriteBool(clave, NombreIdentificadorINI, omision);
        return omision;
    }
    return ArchivoINI->ReadBool(clave, NombreIdentificadorINI, omision);
}

// Changes the INI object only. The matching member, such as DireccionWEBServices, keeps its value,
// so a caller that wants both in step sets both, and calls GuardaPreferencias after its last
// write.
void TContextoSesion::EscribeTexto(const QString& clave, const QString& valor) {
    if (ArchivoINI)
        ArchivoINI->WriteString(clave, NombreIdentificadorINI, valor);
}

void TContextoSesion::EscribeEntero(const QString& clave, int valor) {
    if (ArchivoINI)
        ArchivoINI->WriteInteger(clave, NombreIdentificadorINI, valor);
}

void TContextoSesion::EscribeBooleano(const QString& clave, bool valor) {
    if (ArchivoINI)
        ArchivoINI->WriteBool(clave, NombreIdentificadorINI, valor);
}

// Meant to follow a group of Escribe calls, which do not call UpdateFile themselves.
void TContextoSesion::GuardaPreferencias() {
    if (ArchivoINI)
        ArchivoINI->UpdateFile();
}

void TContextoSesion::LeePreferencias() {
    // Key 2 is read only when key 1 exists; when key 1 is missing both defaults are written.
    if (ArchivoINI && ArchivoINI->ValueExists("DireccionWEBService", NombreIdentificadorINI)) {
        // The key is known to exist in this branch, so LeeTexto reads it and writes nothing.
        DireccionWEBServices = LeeTexto("DireccionWEBService", QString());
        // Read straight from the file: a missing port gives an empty text and, unlike in the other
        // branch, is not added to the file.
        PuertoWEBServices = ArchivoINI->ReadString("PuertoWEBService", NombreIdentificadorINI, QString());
    } else {
        // This branch is also taken without ArchivoINI, and then both calls simply return the
        // empty default.
        DireccionWEBServices = LeeTexto("DireccionWEBService", QString());
        PuertoWEBServices = LeeTexto("PuertoWEBService", QString());
    }
    UtilizaCamaraComoEscanerVentas = LeeBooleano("UtilizaCamaraComoEscanerVentas", false);
    UtilizaCamaraComoEscanerCompras = LeeBooleano("UtilizaCamaraComoEscanerCompras", false);
    MostrarFotografiaEnVentas = LeeBooleano("MostrarFotografiaEnVentas", false);
    MostrarFotografiaEnCompras = LeeBooleano("MostrarFotografiaEnCompras", false);
    SolicitarCantidadAlElegirProductoPV = LeeBooleano("SolicitarCantidadAlElegirProductoPV", false);
    // ReproduceSonido checks this flag before each sound, so sounds play unless the file turns
    // them off.
    UtilizarSonidos = LeeBooleano("UtilizarSonidos", true);
    UtilizarBiometricos = LeeBooleano("UtilizarBiometricos", false);
    MostrarClavesIdentificacion = LeeBooleano("MostrarClavesIdentificacion", false);
    OcultarCotizacionesRemisionadas = LeeBooleano("OcultarCotizacionesRemisionadas", false);
    AnchoImpresionMM = LeeEntero("AnchoImpresionMM", 57);
    TamanoFuenteDatosEmpresa = LeeEntero("TamanoFuenteDatosEmpresa", 13);
    TamanoFuenteCabecera = LeeEntero("TamanoFuenteCabecera", 12);
    TamanoFuenteDatosDetalle = LeeEntero("TamanoFuenteDatosDetalle", 12);
    TamanoFuentePiePagina = LeeEntero("TamanoFuentePiePagina", 10);
    NumeroDecimalesCotizacion = LeeEntero("NumeroDecimalesCotizacion", 0);
    NumeroDecimalesCompras = LeeEntero("NumeroDecimalesCompras", 0);
    CxCProrrateo = LeeBooleano("CxCProrrateo", false);
    MostrarHTMLCatalogoProductos = LeeBooleano("MostrarHTMLCatalogoProductos", true);
    MostrarHTMLCatalogoClientes = LeeBooleano("MostrarHTMLCatalogoClientes", true);
    // A file without these two keys permits both cases, whereas ValoresNeutros leaves both flags
    // false.
    PermiteCotizarSinExistencia = LeeBooleano("PermiteCotizarSinExistencia", true);
    PermiteCotizarBajoCosto = LeeBooleano("PermiteCotizarBajoCosto", true);
    UtilizaCamaraComoEscanerCotizaciones = LeeBooleano("UtilizaCamaraComoEscanerCotizaciones", false);
    MostrarFotografiaEnCotizaciones = LeeBooleano("MostrarFotografiaEnCotizaciones", false);
    SolicitarCantidadAlElegirProductoCotizaciones =
        LeeBooleano("SolicitarCantidadAlElegirProductoCotizaciones", false);
    SolicitarCantidadAlElegirCompras = LeeBooleano("SolicitarCantidadAlElegirCompras", false);
    // A value that is not a positive number of seconds falls back to the default.
    TiempoConexionBD = LeeEntero("TiempoConexionBD", 3);
    // The correction is made in memory only. With 0 stored, the member becomes 3 while the file
    // keeps its 0, and the next read corrects it again.
    if (TiempoConexionBD <= 0)
        TiempoConexionBD = 3;
    TiempoRespuestaBD = LeeEntero("TiempoRespuestaBD", 35);
    if (TiempoRespuestaBD <= 0)
        TiempoRespuestaBD = 35;
    // Saves the defaults that the reads above added for missing keys.
    GuardaPreferencias();
}
