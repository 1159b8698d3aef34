#pragma once
#include <QString>

struct TContextoSesion;

// The signed-in context's field that keeps a device preference of the same name, or nullptr.
bool* InterruptorContexto(TContextoSesion& ctx, const QString& clave);
int* EnteroContexto(TContextoSesion& ctx, const QString& clave);

// Sets the context's field and writes the preference to the file, saved at once.
void EscribeInterruptorDispositivo(TContextoSesion& ctx, const QString& clave, bool valor);
void EscribeEnteroDispositivo(TContextoSesion& ctx, const QString& clave, int valor);
