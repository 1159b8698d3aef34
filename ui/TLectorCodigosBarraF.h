#pragma once
#include <QImage>
#include <QSet>
#include <memory>

#include "core/rules/TRuteoLector.h"
#include "ui/IReceptorCodigoLeido.h"
#include "ui/TFormaBase.h"

class IFuenteCuadros;
class QFrame;
class QLabel;
class QSvgWidget;
class QToolButton;
class TDecodificadorCodigos;
class TPlanificadorCuadros;

// The camera barcode reader "Lector de Códigos de Barra": shows the live picture, decodes every fourth
// frame in the background and hands each new code to the screen that opened it.
//
// Opening it (the openers): play "Click.mp3"; when LectorCodigosBarraF already holds a reader, show
// "Hubo un problema al accesar a la cámara de su dispositivo" in the opener's dialog; otherwise create the
// reader into LectorCodigosBarraF, set the opener field of the opener's kind and show it. Abre() does all
// of it. The product editor creates the reader directly, without the first check.
class TLectorCodigosBarraF : public TFormaBase {
    Q_OBJECT
public:
    // fuente: where frames come from; the device camera when none is given. The reader owns it.
    explicit TLectorCodigosBarraF(IFuenteCuadros* fuente = nullptr, QWidget* parent = nullptr);
    ~TLectorCodigosBarraF() override;

    static TLectorCodigosBarraF* Abre(TReferenciaAbridor TLectorCodigosBarraF::*campo,
                                      IReceptorCodigoLeido* abridor, TMensajes* mensajesAbridor);

    // The opener: exactly one is set by the screen that opened the reader.
    TReferenciaAbridor ventanaCotizacion;
    TReferenciaAbridor ventanaPuntoVenta;
    TReferenciaAbridor ventanaEdicionProducto;
    TReferenciaAbridor ventanaKioskoVenta;
    TReferenciaAbridor ventanaProductos;
    TReferenciaAbridor ventanaKits;
    TReferenciaAbridor ventanaCompras;
    TReferenciaAbridor ventanaVerificadorPrecios;

    IFuenteCuadros* Camara;
    QLabel* Imagen;
    QLabel* CodigoLeido;
    QSvgWidget* Animacion;
    QFrame* PanelInferior;
    QLabel* EtiquetaEscaneoContinuo;
    QToolButton* BotonEscaneoContinuo;
    TTemporizador* Cerrar;

    // The last code routed, or "Salir" while the reader closes after one; one for the program,
    // emptied whenever a reader is created.
    static QString UltimoCodigoLeido;

    void BotonEscaneoContinuoClick();
    void GrupoBotonAnteriorClick();
    // One camera frame, on the user-interface thread.
    void CamaraSampleBufferReady(const QImage& cuadro);
    // One decoded text, on the user-interface thread.
    void RuteaResultado(const QString& texto);

    TPlanificadorCuadros* Planificador() const { return planificador_; }

protected:
    void TemporizadorInicialTimer() override;
    void BotonAnteriorClick() override { GrupoBotonAnteriorClick(); }

private:
    void ConstruyePantalla();
    void MuestraEstadoContinuo();
    void CerrarTimer();
    TReferenciaAbridor& Campo(TAbridorLector abridor);
    QSet<TAbridorLector> AbridoresAsignados();
    void Entrega(const TAccionLector& accion, IReceptorCodigoLeido* receptor);

    std::unique_ptr<TDecodificadorCodigos> fScanManager;
    TPlanificadorCuadros* planificador_ = nullptr;
    bool cerrando_ = false;
    bool avisoFalla_ = false;
};

extern TLectorCodigosBarraF* LectorCodigosBarraF;
