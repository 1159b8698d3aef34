/*
 * Decides what a sale window shows, what its back button does, how windows are titled and listed,
 * and which discounts are accepted. The functions work only from their arguments and keep no
 * state, so the window must pass its current state each time.
 */
#include "sales/logic/ReglasVentanaVenta.h"

#include <algorithm>

namespace ReglasVentanaVenta {

TVisibilidadVentana Visibilidad(const TEstadoVentana& e) {
    TVisibilidadVentana v;
    const bool carrito = e.Pagina == PaginaVenta::Carrito;
    // On the checkout page an open row editor hides it; on the cart page EditorCobroAbierto has no
    // effect.
    v.Siguiente = e.HayLineas && (carrito || (e.Pagina == PaginaVenta::Cobro && !e.EditorCobroAbierto));
    v.CancelarVenta = e.HayLineas && carrito;
    v.VentaEnEspera = carrito;
    v.RemisionarCotizacion = carrito;
    v.NombreCliente = carrito;
    v.CobrarComanda = e.Restaurante;
    v.DescuentoGlobal = (e.EsAdmin || e.AplicaDescuento) && carrito && e.HayLineas;
    v.MenuLateral = carrito;
    return v;
}

TAccionAtras AccionAtras(PaginaVenta pagina, bool diferido, bool editorAbierto, bool hayLineas) {
    // Comes before the page rules, so while the flag is set an open editor is not considered.
    if (diferido && pagina != PaginaVenta::Carrito)
        return TAccionAtras::Diferir;
    switch (pagina) {
    case PaginaVenta::Cobro:
    case PaginaVenta::Detalle:
        return editorAbierto ? TAccionAtras::CierraEditor : TAccionAtras::VuelveCarrito;
    case PaginaVenta::Consulta:
        return TAccionAtras::CierraConsulta;
    case PaginaVenta::Carrito:
        break;
    }
    return hayLineas ? TAccionAtras::PreguntaSalir : TAccionAtras::Cierra;
}

QString TituloVentana(int numero) {
    return QStringLiteral("Punto de Venta ") + QString::number(numero);
}

int NumeroMasAlto(const QVector<int>& numeros) {
    // Starting at 1 makes an empty list answer 1.
    int n = 1;
    for (int x : numeros)
        n = std::max(n, x);
    return n;
}

QStringList OpcionesVentaEnEspera(const QVector<int>& numeros, const QString& tituloPropio) {
    // The prefix must stay equal to the one in TituloVentana, or a window would list itself.
    return OpcionesEnEspera(QStringLiteral("Punto de Venta "), numeros, tituloPropio);
}

QStringList OpcionesEnEspera(const QString& prefijo, const QVector<int>& numeros,
                             const QString& tituloPropio) {
    QStringList r;
    for (int n : numeros) {
        const QString titulo = prefijo + QString::number(n);
        // With numbers 1, 2, 3 and own title "Punto de Venta 2", the list keeps 1 and 3.
        if (titulo != tituloPropio)
            r << titulo;
    }
    return r;
}

std::optional<TDinero> PorcentajeDescuento(const QString& texto) {
    bool ok = false;
    const TDinero d = TDinero::DeNumero(texto, &ok);
    if (!ok || !(d >= 0) || d > 100)
        return std::nullopt;
    return d;
}

} // namespace ReglasVentanaVenta
