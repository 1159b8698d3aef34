#pragma once
#include "TEntornoPrueba.h"
#include "TRelevoRetenible.h"

// A connection of its own to the test server through the relay, with short time limits, so an answer
// the relay holds is given up on within a second.
inline void ApuntaAlRelevo(TConexionBD& c, TEntornoPrueba& env, const TRelevoRetenible& relevo) {
    c.ServerUri = QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(relevo.Puerto());
    c.UserName = env.UsuarioServicio();
    c.Password = env.ContrasenaServicio();
    c.TiempoConexionMs = 1000;
    c.TiempoRespuestaMs = 1000;
    c.SetConnected(true);
}
