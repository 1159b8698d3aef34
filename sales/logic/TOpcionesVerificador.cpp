/*
 * Maps the switch numbers 1 to 5 to preference keys and menu captions, keeps their values in
 * memory and in the preferences file, and works out the kiosk's next side. Carga fills the array
 * that Invierte then flips, so it must run first or a flip starts from false instead of the stored
 * value. Rota touches neither the array nor the file; its caller must keep the result.
 */
#include "sales/logic/TOpcionesVerificador.h"

#include "core/session/TArchivoINI.h"

// These texts identify stored settings: after renaming one, Carga finds no value and writes False,
// losing the user's choice.
QString TOpcionesVerificador::Clave(int opcion) {
    switch (opcion) {
    case Teclado:
        return QStringLiteral("MostrarTecladoVerificadorPrecios");
    case Camara:
        return QStringLiteral("UtilizarCamaraComoEscanerVerificadorPrecios");
    case TodosProductos:
        return QStringLiteral("MostrarTodosProductosVerificadorPrecios");
    case Fotografia:
        return QStringLiteral("MostrarFotografiaEnVerificador");
    case Kiosko:
        return QStringLiteral("MostrarKioskoEnVerificador");
    }
    return {};
}

QString TOpcionesVerificador::Titulo(int opcion) {
    switch (opcion) {
    case Teclado:
        return QStringLiteral("Mostrar Teclado");
    case Camara:
        return QStringLiteral("Utilizar Cámara como Escaner");
    case TodosProductos:
        return QStringLiteral("Mostrar Todos los Productos");
    case Fotografia:
        return QStringLiteral("Mostrar Fotografías de Productos");
    case Kiosko:
        return QStringLiteral("Mostrar Kiosko de Productos");
    }
    return {};
}

void TOpcionesVerificador::Carga() {
    for (int o = Teclado; o <= Kiosko; ++o) {
        if (ini_.ValueExists(Clave(o), entrada_)) {
            valores_[o] = ini_.ReadBool(Clave(o), entrada_, false);
        } else {
            valores_[o] = false;
            ini_.WriteBool(Clave(o), entrada_, false);
            ini_.UpdateFile();
        }
    }
}

bool TOpcionesVerificador::Invierte(int opcion) {
    // An out-of-range number changes nothing, yet its false looks the same as a switch just turned
    // off.
    if (opcion < Teclado || opcion > Kiosko)
        return false;
    valores_[opcion] = !valores_[opcion];
    ini_.WriteBool(Clave(opcion), entrada_, valores_[opcion]);
    ini_.UpdateFile();
    return valores_[opcion];
}

TDisenoKiosko TOpcionesVerificador::Rota(const TDisenoKiosko& actual, int anchoPantalla) {
    TDisenoKiosko d = actual;
    switch (actual.Posicion) {
    case 1: // bottom -> left
        d.Posicion = 2;
        d.Ancho = 210;
        break;
    case 2: // left -> top
        d.Posicion = 3;
        d.Alto = 210;
        d.Ancho = anchoPantalla;
        break;
    case 3: // top -> right
        d.Posicion = 0;
        d.Ancho = 210;
        break;
    // Position 0 lands here: with a 1024 screen it becomes position 1, 210 high and 1024 wide.
    default: // right -> bottom
        d.Posicion = 1;
        d.Alto = 210;
        d.Ancho = anchoPantalla;
        break;
    }
    return d;
}
