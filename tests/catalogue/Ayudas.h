#pragma once
// Small steps the catalogue tests share: typing into a record view's row as a user would, and waiting
// for a screen's deferred steps.
#include <QLineEdit>
#include <QtTest>

#include "core/TFormaEditor.h"
#include "core/TMensajes.h"
#include "core/TQuorvandelF.h"
#include "core/TReproductorAudio.h"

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

// Lets the 5 ms step timers run.
inline void Espera(int ms = 60) {
    QTest::qWait(ms);
}

inline QString UltimoMensaje() {
    return TMensajes::Historial.isEmpty() ? QString() : TMensajes::Historial.last();
}

inline QStringList Sonidos() {
    return QuorvandelF && QuorvandelF->ReproductorAudio ? QuorvandelF->ReproductorAudio->Reproducidos
                                                        : QStringList();
}
