#pragma once
#include <QStringList>

class QLineEdit;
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

// A message dialog that asks for one text (the global discount): the dialog's instruction over an input
// that starts with the editor's text; "Aceptar" (100) writes the answer into the editor, "Cancelar" (101)
// leaves it. Under TMensajes::Automatico it shows nothing and answers TMensajes::RespuestaAutomatica,
// the editor keeping what the test wrote into it.
int PreguntaTexto(TMensajes* dialogo, QLineEdit* editor, QWidget* padre);
