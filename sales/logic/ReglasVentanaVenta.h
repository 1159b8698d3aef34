#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "core/rules/TDinero.h"

// The four pages of a sale window, in the page control's order.
enum class PaginaVenta { Carrito, Consulta, Detalle, Cobro };

// What the title bar and the side menu show, from the window's state.
struct TEstadoVentana {
    PaginaVenta Pagina = PaginaVenta::Carrito;
    bool HayLineas = false;
    bool EditorCobroAbierto = false; // a checkout row editor is open
    bool EsAdmin = false;
    bool AplicaDescuento = false;
    bool Restaurante = false; // the selected company has restaurant control
};

struct TVisibilidadVentana {
    bool Siguiente = false;
    bool CancelarVenta = false;
    bool VentaEnEspera = false;
    bool RemisionarCotizacion = false;
    bool NombreCliente = false;
    bool CobrarComanda = false;
    bool DescuentoGlobal = false;
    bool MenuLateral = false; // enabled, opened from the centre of the title bar
};

// What the back button does on each page.
enum class TAccionAtras {
    Diferir,        // start the deferred back action (every page but the cart, first press)
    CierraEditor,   // a row editor is open on the detail or checkout page: close it
    VuelveCarrito,  // back to the cart page (detail, checkout)
    CierraConsulta, // back to the cart from the results: empty the list, clear the code box
    Cierra,         // empty cart: close the window
    PreguntaSalir   // lines in the cart: ask "¿Aún así desea salir?"
};

namespace ReglasVentanaVenta {

TVisibilidadVentana Visibilidad(const TEstadoVentana& e);

// `diferido` is the deferred back action's flag (Atras.Tag = 1 until the deferred call ran).
TAccionAtras AccionAtras(PaginaVenta pagina, bool diferido, bool editorAbierto, bool hayLineas);

// "Punto de Venta " + number.
QString TituloVentana(int numero);
// The highest window number among those open, at least 1.
int NumeroMasAlto(const QVector<int>& numeros);
// The held-sale chooser's choices: "Punto de Venta N" of every open window whose text differs from
// this window's title (so two windows numbered 1 do not list each other).
QStringList OpcionesVentaEnEspera(const QVector<int>& numeros, const QString& tituloPropio);
// The same rule for any numbered window: `prefijo` + number of every open window, in the order given,
// whose text differs from this window's title.
QStringList OpcionesEnEspera(const QString& prefijo, const QVector<int>& numeros,
                             const QString& tituloPropio);

// The global discount as typed: a number from 0 to 100, or nothing.
std::optional<TDinero> PorcentajeDescuento(const QString& texto);
// What the cashier is told of a percentage PorcentajeDescuento refuses.
inline QString MensajeDescuentoFueraDeRango() {
    return QStringLiteral("El descuento debe estar entre 0 y 100 %");
}

} // namespace ReglasVentanaVenta
