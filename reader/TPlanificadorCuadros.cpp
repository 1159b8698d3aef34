#include "reader/TPlanificadorCuadros.h"

#include <QPointer>
#include <exception>

TPlanificadorCuadros::TPlanificadorCuadros(FuncionDecodifica decodifica, QObject* parent)
    : QObject(parent), decodifica_(std::move(decodifica)) {
    hilo_.setMaxThreadCount(1);
}

TPlanificadorCuadros::~TPlanificadorCuadros() {
    Espera();
}

void TPlanificadorCuadros::Espera() {
    hilo_.waitForDone();
}

bool TPlanificadorCuadros::CuadroRecibido(const QImage& cuadro) {
    // Frames that arrive while a decode runs are only shown, not counted.
    if (enCurso_)
        return false;
    ++cuadros_;
    if (cuadros_ % 4 != 0)
        return false;
    enCurso_ = true;
    // A deep copy: the window goes on replacing its picture while the decoder reads this one.
    const QImage copia = cuadro.copy();
    hilo_.start([this, copia] {
        bool fallo = false;
        QString texto;
        try {
            texto = decodifica_(copia);
        } catch (const std::exception& e) {
            fallo = true;
            texto = QString::fromLocal8Bit(e.what());
        } catch (...) {
            fallo = true;
        }
        // Queued, not blocking: the destructor waits for this task on the user-interface thread, and a
        // blocking hand-over would then never return. The result is dropped if this object is gone.
        QMetaObject::invokeMethod(
            this, [this, fallo, texto] { Termina(fallo, texto); }, Qt::QueuedConnection);
    });
    return true;
}

void TPlanificadorCuadros::Termina(bool fallo, const QString& texto) {
    // The flag stays set while the result is handled, so no decode starts in between.
    QPointer<TPlanificadorCuadros> yo(this);
    if (fallo) {
        if (!fallando_) {
            fallando_ = true;
            emit ErrorDecodificacion(texto);
        }
    } else {
        fallando_ = false;
        emit CodigoDecodificado(texto);
    }
    if (yo)
        enCurso_ = false;
}
