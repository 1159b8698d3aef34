#pragma once
// Small steps the catalogue tests share: typing into a record view's row as a user would, and waiting
// for a screen's deferred steps.
#include <QAbstractAnimation>
#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include "shell/TQuorvandelF.h"
#include "ui/TFormaEditor.h"
#include "ui/TMensajes.h"
#include "ui/TReproductorAudio.h"
#include "ui/TTemporizador.h"

// Taps the row, replaces the detail edit's text and presses Enter.
inline void EscribeFila(TFormaEditor* e, int fila, const QString& texto) {
    e->Vista->PulsaFila(fila);
    QLineEdit* edit = nullptr;
    for (QLineEdit* candidato :
         {static_cast<QLineEdit*>(e->Descripcion), static_cast<QLineEdit*>(e->Cantidad),
          static_cast<QLineEdit*>(e->CantidadSinDecimal)})
        if (candidato && candidato->isVisibleTo(e->Vista))
            edit = candidato;
    QVERIFY2(edit, "the row opened no edit");
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, texto);
    QTest::keyClick(edit, Qt::Key_Return);
}

// True while an open window still has a deferred step (an active step timer) or a running slide.
inline bool PasosPendientes() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        for (const TTemporizador* t : w->findChildren<TTemporizador*>())
            if (t->isActive())
                return true;
        for (const QAbstractAnimation* a : w->findChildren<QAbstractAnimation*>())
            if (a->state() == QAbstractAnimation::Running)
                return true;
    }
    return false;
}

// Lets the screens' deferred steps run: returns once none is pending, with the windows that closed
// meanwhile gone.
inline void Espera() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY_WITH_TIMEOUT(!PasosPendientes(), 10000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline QString UltimoMensaje() {
    return TMensajes::Historial.isEmpty() ? QString() : TMensajes::Historial.last();
}

inline QStringList Sonidos() {
    return QuorvandelF && QuorvandelF->ReproductorAudio ? QuorvandelF->ReproductorAudio->Reproducidos
                                                        : QStringList();
}
