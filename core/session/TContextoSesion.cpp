/*
 * Holds the state of the signed-in session and moves its preferences between members and the
 * preferences file. One table ties a key to a member and a default, and both ValoresNeutros and
 * LeePreferencias walk it, so a new preference is a new row there. ValoresNeutros also sets the
 * entry name under which the read and write helpers look up values, so that name must be in place
 * before LeePreferencias runs. Without a file the helpers return defaults and write nothing.
 */
#include "core/session/TContextoSesion.h"

#include "core/session/TPermisosMenu.h"

namespace {
// A plain pointer that FijaSesion replaces without deleting the previous context; Sesion() gives
// null until one is set.
TContextoSesion* contextoActual = nullptr;
}

TContextoSesion* Sesion() {
    return contextoActual;
}
void FijaSesion(TContextoSesion* contexto) {
    contextoActual = contexto;
}

// The permission flags are reached through the member pointers of the menu table; entries without
// a flag are skipped.
void TContextoSesion::LimpiaPermisos() {
    for (const TClaveMenu& d : TPermisosMenu::Derechos())
        if (d.Bandera)
            this->*d.Bandera = false;
}

const QVector<TPreferencia>& TContextoSesion::Preferencias() {
    using C = TContextoSesion;
    // The order matters: LeePreferencias handles the first two rows, address and port, by hand and
    // starts its loop at the third. A row's default must suit the type of its member, because it
    // is converted to that type when read.
    static const QVector<TPreferencia> preferencias = {
        {"DireccionWEBService", &C::DireccionWEBServices, QString()},
        {"PuertoWEBService", &C::PuertoWEBServices, QString()},
        {"UtilizaCamaraComoEscanerVentas", &C::UtilizaCamaraComoEscanerVentas, false},
        {"UtilizaCamaraComoEscanerCompras", &C::UtilizaCamaraComoEscanerCompras, false},
        {"MostrarFotografiaEnVentas", &C::MostrarFotografiaEnVentas, false},
        {"MostrarFotografiaEnCompras", &C::MostrarFotografiaEnCompras, false},
        {"SolicitarCantidadAlElegirProductoPV", &C::SolicitarCantidadAlElegirProductoPV, false},
        {"UtilizarSonidos", &C::UtilizarSonidos, true},
        {"UtilizarBiometricos", &C::UtilizarBiometricos, false},
        {"MostrarClavesIdentificacion", &C::MostrarClavesIdentificacion, false},
        {"OcultarCotizacionesRemisionadas", &C::OcultarCotizacionesRemisionadas, false},
        {"AnchoImpresionMM", &C::AnchoImpresionMM, 57},
        {"TamanoFuenteDatosEmpresa", &C::TamanoFuenteDatosEmpresa, 13},
        {"TamanoFuenteCabecera", &C::TamanoFuenteCabecera, 12},
        {"TamanoFuenteDatosDetalle", &C::TamanoFuenteDatosDetalle, 12},
        {"TamanoFuentePiePagina", &C::TamanoFuentePiePagina, 10},
        {"NumeroDecimalesCotizacion", &C::NumeroDecimalesCotizacion, 0},
        {"NumeroDecimalesCompras", &C::NumeroDecimalesCompras, 0},
        {"CxCProrrateo", &C::CxCProrrateo, false},
        {"MostrarHTMLCatalogoProductos", &C::MostrarHTMLCatalogoProductos, true},
        {"MostrarHTMLCatalogoClientes", &C::MostrarHTMLCatalogoClientes, true},
        {"PermiteCotizarSinExistencia", &C::PermiteCotizarSinExistencia, true},
        {"PermiteCotizarBajoCosto", &C::PermiteCotizarBajoCosto, true},
        {"UtilizaCamaraComoEscanerCotizaciones", &C::UtilizaCamaraComoEscanerCotizaciones, false},
        {"MostrarFotografiaEnCotizaciones", &C::MostrarFotografiaEnCotizaciones, false},
        {"SolicitarCantidadAlElegirProductoCotizaciones", &C::SolicitarCantidadAlElegirProductoCotizaciones,
         false},
        {"SolicitarCantidadAlElegirCompras", &C::SolicitarCantidadAlElegirCompras, false},
    };
    return preferencias;
}

void TContextoSesion::ValoresNeutros() {
    using C = TContextoSesion;
    // Only members change here; the preferences file is neither read nor written.
    Intentos = 0;
    IDusuario = 0;
    UsuarioID.clear();
    EsAdmin = 0;
    IDCliente = 0;
    EmpresaIDSeleccionada.clear();
    RFC.clear();
    NombreUsuario.clear();
    NombreDeUsuario.clear();
    NombreIdentificadorINI = QStringLiteral("QuorvandelVelantro");
    VersionAplicacion.clear();
    TiempoConexionBD = 3;
    TiempoRespuestaBD = 35;
    PixelesPorPulgada = 96.0;
    PermiteAlmacenarPDF = false;
    // Every start-up preference to its neutral value (not its default: that is written when read).
    for (const TPreferencia& p : Preferencias()) {
        // get_if yields a pointer to the member pointer held in the variant, hence the double
        // star: one to reach the member pointer, one to apply it to this object. UtilizarSonidos,
        // for example, becomes false here although its default is true.
        if (auto t = std::get_if<QString C::*>(&p.Miembro))
            (this->**t).clear();
        else if (auto b = std::get_if<bool C::*>(&p.Miembro))
            this->** b = false;
        else if (auto e = std::get_if<int C::*>(&p.Miembro))
            this->** e = 0;
    }
    LimpiaPermisos();
}

// Reading a missing key also writes its default, so the file comes to list the preferences with
// their values. LeeEntero and LeeBooleano work the same way.
QString TContextoSesion::LeeTexto(const QString& clave, const QString& omision) {
    if (!ArchivoINI)
        return omision;
    if (!ArchivoINI->ValueExists(clave, NombreIdentificadorINI)) {
        ArchivoINI->WriteString(clave, NombreIdentificadorINI, omision);
        return omision;
    }
    return ArchivoINI->ReadString(clave, NombreIdentificadorINI, omision);
}

int TContextoSesion::LeeEntero(const QString& clave, int omision) {
    if (!ArchivoINI)
        return omision;
    if (!ArchivoINI->ValueExists(clave, NombreIdentificadorINI)) {
        ArchivoINI->WriteInteger(clave, NombreIdentificadorINI, omision);
        return omision;
    }
    // A value that is present but not a whole number gives the default and stays in the file as it
    // was, unlike a missing key.
    return ArchivoINI->ReadInteger(clave, NombreIdentificadorINI, omision);
}

bool TContextoSesion::LeeBooleano(const QString& clave, bool omision) {
    if (!ArchivoINI)
        return omision;
    if (!ArchivoINI->ValueExists(clave, NombreIdentificadorINI)) {
        ArchivoINI->WriteBool(clave, NombreIdentificadorINI, omision);
        return omision;
    }
    return ArchivoINI->ReadBool(clave, NombreIdentificadorINI, omision);
}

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

void TContextoSesion::GuardaPreferencias() {
    if (ArchivoINI)
        ArchivoINI->UpdateFile();
}

// Loads the preferences in three steps: the server address and port as a pair, the rest of the
// table, and the two connection waits, which are not in the table.
void TContextoSesion::LeePreferencias() {
    using C = TContextoSesion;
    // Key 2 is read only when key 1 exists; when key 1 is missing both defaults are written.
    if (ArchivoINI && ArchivoINI->ValueExists("DireccionWEBService", NombreIdentificadorINI)) {
        DireccionWEBServices = LeeTexto("DireccionWEBService", QString());
        // Read straight from the file object, not through LeeTexto, so a missing port reads as
        // empty without being added to the file.
        PuertoWEBServices = ArchivoINI->ReadString("PuertoWEBService", NombreIdentificadorINI, QString());
    } else {
        // A port left without its server means nothing: both start again from their defaults.
        DireccionWEBServices.clear();
        PuertoWEBServices.clear();
        EscribeTexto("DireccionWEBService", DireccionWEBServices);
        EscribeTexto("PuertoWEBService", PuertoWEBServices);
    }
    // The other keys in table order, each with its default.
    const QVector<TPreferencia>& tabla = Preferencias();
    // Starts at 2 because the address and the port, rows 0 and 1, were settled above; reading them
    // again through LeeTexto would write a missing port.
    for (int i = 2; i < tabla.size(); ++i) {
        const TPreferencia& p = tabla[i];
        if (auto t = std::get_if<QString C::*>(&p.Miembro))
            this->** t = LeeTexto(p.Clave, p.Omision.toString());
        else if (auto b = std::get_if<bool C::*>(&p.Miembro))
            this->** b = LeeBooleano(p.Clave, p.Omision.toBool());
        else if (auto e = std::get_if<int C::*>(&p.Miembro))
            this->** e = LeeEntero(p.Clave, p.Omision.toInt());
    }
    // The connection's waits, in seconds; a value that is not a positive number falls back to the default.
    TiempoConexionBD = LeeEntero("TiempoConexionBD", 3);
    // The fallback changes only the member: a stored 0 gives a wait of 3 seconds while the file
    // keeps its 0.
    if (TiempoConexionBD <= 0)
        TiempoConexionBD = 3;
    TiempoRespuestaBD = LeeEntero("TiempoRespuestaBD", 35);
    if (TiempoRespuestaBD <= 0)
        TiempoRespuestaBD = 35;
    // Saved once at the end, since the reads above may have added defaults for missing keys.
    GuardaPreferencias();
}
