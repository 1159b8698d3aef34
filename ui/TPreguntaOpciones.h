#pragma once
#include <QStringList>

class QWidget;
class TMensajes;

// A message dialog with a list of radio buttons (the held-sale question): shows the dialog's
// instruction, footer and buttons (ids from 100) above the choices, and answers the button pressed and
// the radio chosen (-1 none). Under TMensajes::Automatico it answers TMensajes::RespuestaAutomatica
// and `opcionAutomatica` without showing anything.
struct TRespuestaOpciones {
    int Boton = 0;
    int Opcion = -1;
};

TRespuestaOpciones PreguntaOpciones(TMensajes* dialogo, const QStringList& opciones, int opcionAutomatica,
                                    QWidget* padre, int preseleccion = -1);
