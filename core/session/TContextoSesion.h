#pragma once
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <variant>

#include "core/session/TArchivoINI.h"

class TReproductorAudio;
struct TContextoSesion;

// One start-up preference of the preferences file: its key, the context field it fills and its default
// (written to the file when the key is missing).
struct TPreferencia {
    QString Clave;
    std::variant<QString TContextoSesion::*, bool TContextoSesion::*, int TContextoSesion::*> Miembro;
    QVariant Omision;
};

// Everything the rest of the system needs to know about the signed-in user and the device. The login
// window holds the one instance (it derives from this class) and installs it with FijaSesion when it is
// made; screens and routines read it through Sesion(), never through the window.
struct TContextoSesion {
    virtual ~TContextoSesion() = default;

    // Identity and company.
    int Intentos = 0;
    int IDusuario = 0;
    QString UsuarioID;
    int EsAdmin = 0;
    int IDCliente = 0;
    QString EmpresaIDSeleccionada;
    QString RFC;
    QString NombreUsuario;
    QString NombreDeUsuario;
    QString NombreInicio; // the sign-in name as it was typed in the sign-in box

    // Connection and device.
    std::unique_ptr<TArchivoINI> ArchivoINI;
    QString NombreIdentificadorINI = QStringLiteral("QuorvandelVelantro");
    QString DireccionWEBServices;
    QString PuertoWEBServices;
    // Seconds to reach the server ("TiempoConexionBD") and for a statement's answer ("TiempoRespuestaBD":
    // the server's statement time limit plus a margin), applied to the connection at sign-in.
    int TiempoConexionBD = 3;
    int TiempoRespuestaBD = 35;
    QString VersionAplicacion;
    QString PieMensaje;
    double PixelesPorPulgada = 96.0;
    TReproductorAudio* ReproductorAudio = nullptr;
    bool PermiteAlmacenarPDF = false;

    // Print settings.
    int AnchoImpresionMM = 0;
    int TamanoFuenteDatosEmpresa = 0;
    int TamanoFuenteCabecera = 0;
    int TamanoFuenteDatosDetalle = 0;
    int TamanoFuentePiePagina = 0;
    int NumeroDecimalesCotizacion = 0;
    int NumeroDecimalesCompras = 0;

    // Device preferences.
    bool UtilizaCamaraComoEscanerVentas = false;
    bool UtilizaCamaraComoEscanerCompras = false;
    bool UtilizaCamaraComoEscanerCotizaciones = false;
    bool MostrarFotografiaEnVentas = false;
    bool MostrarFotografiaEnCompras = false;
    bool MostrarFotografiaEnCotizaciones = false;
    bool SolicitarCantidadAlElegirProductoPV = false;
    bool SolicitarCantidadAlElegirProductoCotizaciones = false;
    bool SolicitarCantidadAlElegirCompras = false;
    bool UtilizarSonidos = false;
    bool UtilizarBiometricos = false;
    bool MostrarClavesIdentificacion = false;
    bool MostrarHTMLCatalogoProductos = false;
    bool MostrarHTMLCatalogoClientes = false;
    bool OcultarCotizacionesRemisionadas = false;
    bool PermiteCotizarSinExistencia = false;
    bool PermiteCotizarBajoCosto = false;
    bool CxCProrrateo = false;

    // Right flags, in the order they are declared.
    bool PermisoCatalogos = false, PermisoClientes = false, PermisoProductos = false,
         PermisoProveedores = false, PermisoUnidades = false, PermisoFomasPago = false,
         PermisoMonedas = false, PermisoEstados = false, PermisoVentas = false, PermisoCotizar = false,
         PermisoRemisionar = false, PermisoFacturar = false, PermisoPuntoVenta = false,
         PermisoComandero = false;
    bool PermisoMonitorPreparacion = false;
    bool PermisoGraficas = false, PermisoVisorVentas = false;
    bool PermisoCancelarRemision = false, PermisoCancelarCFDI = false, PermisoCancelarNC = false,
         PermisoCancelarComanda = false;
    bool PermisoCambiarVendedorRemision = false;
    bool PermisoCompras = false, PermisoOrdenCompra = false, PermisoRecepcionMercancia = false,
         PermisoDevolucionMercancia = false, PermisoAjustes = false, PermisoTransferencias = false,
         PermisoGastos = false, PermisoVisorCompras = false;
    bool PermisoCancelarRM = false, PermisoCancelarDM = false, PermisoCancelarAjustes = false,
         PermisoCancelarTransferencias = false;
    bool PermisoCancelarGastos = false;
    bool PermisoCxC = false, PermisoCarteraCxC = false;
    bool PermisoPagosRemision = false, PermisoPagosCFDI = false;
    bool PermisoVisorCxC = false;
    bool PermisoBloquearClienteCxC = false, PermisoDesBloquearClienteCxC = false;
    bool PermisoCancelarPagoRemision = false, PermisoCancelarPagoCFDI = false;
    bool PermisoCxP = false, PermisoCarteraCxP = false;
    bool PermisoPagosCxP = false;
    bool PermisoVisorCxP = false;
    bool PermisoConfiguracion = false;

    // Sets every field to its neutral value (the formats are fixed by the caller).
    void ValoresNeutros();
    // All 49 right flags off.
    void LimpiaPermisos();
    // Reads the 27 start-up keys in order with the reading rule and saves the file.
    void LeePreferencias();
    // The one preferences table: the 27 start-up keys in reading order. Neutral values, reading and
    // defaults all walk it.
    static const QVector<TPreferencia>& Preferencias();

    // A screen's own key with the reading rule: a missing entry is written with its default.
    QString LeeTexto(const QString& clave, const QString& omision);
    int LeeEntero(const QString& clave, int omision);
    bool LeeBooleano(const QString& clave, bool omision);
    void EscribeTexto(const QString& clave, const QString& valor);
    void EscribeEntero(const QString& clave, int valor);
    void EscribeBooleano(const QString& clave, bool valor);
    void GuardaPreferencias();

    // Hooks around deferred work; they have no effect yet and nothing relies on them.
    virtual void CrearHiloProgreso(const QString& Mensaje) { (void)Mensaje; }
    virtual void TerminarHiloProgreso() {}
};

// The signed-in context of this process, or nullptr when none is installed.
TContextoSesion* Sesion();
// Installs the context (the login window passes itself; a test may pass its own); nullptr removes it.
void FijaSesion(TContextoSesion* contexto);
