// The kiosk's product detail page: one product of the cart, its price level or typed price, quantity,
// note and discount written into its line through the engine, and its photos.
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

#include "core/data/ErrorBD.h"
#include "core/rules/Redondeo.h"
#include "core/rules/ReglasPrecio.h"
#include "kiosk/TPuntoVentaKioskoF.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"
#include "ui/TVisorFotosF.h"

namespace {
const QString ErrorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");
constexpr int TagFloat = Qt::UserRole;
constexpr int TagString = Qt::UserRole + 1;
constexpr int DataValue = Qt::UserRole + 2;
enum Fila {
    FClave,
    FDescripcion,
    FExistencia,
    FUnidad,
    FIVA,
    FIEPS,
    FPrecioCompra,
    FPrecio,
    FCantidad,
    FNota,
    FDescuento
};

QString Fijo(double v, int decimales) {
    return QString::number(v, 'f', decimales);
}
QString Texto(double v) {
    return QString::number(v, 'g', 15);
}
// A committed editor's value; nothing for an empty or unreadable text.
std::optional<double> Valor(const QLineEdit* e) {
    bool ok = false;
    const double v = e->text().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}
} // namespace

void TPuntoVentaKioskoF::EscribeFilaDetalle(int fila, const QString& descripcion) {
    DatosGeneralesProducto->item(fila, 1)->setText(descripcion);
}

void TPuntoVentaKioskoF::CierraEditores() {
    escribiendo_ = true;
    for (QWidget* w : std::initializer_list<QWidget*>{TablaPrecios, Cantidad, CantidadAbierta, Descuento,
                                                      NotaProductoDetalle})
        w->hide();
    escribiendo_ = false;
    DatosGeneralesProducto->clearSelection();
}

void TPuntoVentaKioskoF::CargaDetallesProductoTimer() {
    CargaDetallesProducto->stop();
    const int id = CargaDetallesProducto->Tag;
    productoDetalle_ = id;
    MuestraPagina(ConsultaProductosDetalles, QString());
    CierraEditores();
    fotos_.clear();
    fotoActual_ = 0;
    ImagenProducto->clear();
    escribiendo_ = true;
    Cantidad->setText(QStringLiteral("1.00"));
    CantidadAbierta->clear();
    NotaProductoDetalle->clear();
    escribiendo_ = false;
    for (int f : {FPrecio, FCantidad, FNota, FDescuento}) {
        EscribeFilaDetalle(f, QString());
        DatosGeneralesProducto->item(f, 1)->setData(TagFloat, 0.0);
    }
    DatosGeneralesProducto->item(FPrecio, 1)->setData(TagString, QStringLiteral("0"));
    const bool puedeDescontar = TieneDerecho(false) || ajustes_.AplicaDescuento;
    DatosGeneralesProducto->item(FDescuento, 0)
        ->setFlags(puedeDescontar ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);

    int nivel = 1;
    const TRenglonDetalle* linea = motor_.Detalles().BuscaProducto(id);
    if (linea) {
        escribiendo_ = true;
        Cantidad->setText(Texto(linea->Cantidad));
        escribiendo_ = false;
        EscribeFilaDetalle(FCantidad, Fijo(linea->Cantidad, ajustes_.DecimalesCantKioskoPV));
        DatosGeneralesProducto->item(FCantidad, 1)->setData(TagFloat, linea->Cantidad);
        EscribeFilaDetalle(FDescuento, Fijo(linea->Descuento, 2));
        DatosGeneralesProducto->item(FDescuento, 1)->setData(TagFloat, linea->Descuento);
        if (!linea->Nota.trimmed().isEmpty())
            EscribeFilaDetalle(FNota, linea->Nota.trimmed());
        nivel = linea->PLista;
    }
    PanelFoto->hide();
    EtiquetaFoto->clear();
    try {
        const auto p = datos_->DetalleProducto(id, QStringLiteral("0"));
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Detalle"));
        if (!p)
            return;
        const double cantidad = linea ? linea->Cantidad : 1;
        const auto rango = ReglasPrecio::PrecioPorRango(datos_->RangosPrecios(id), cantidad);
        for (int i = 0; i < 5; ++i) {
            vPrecioVenta_[i] = Redondeo::Redondea6(p->VPrecioVenta[i]);
            precioVenta_[i] = Redondeo::Redondea6(
                ReglasPrecio::PrecioConImpuesto(p->VPrecioVenta[i], p->porcentajeImpuesto, motor_.ManejoIVA)
                    .value_or(p->VPrecioVenta[i]));
            if (rango && *rango > 0)
                vPrecioVenta_[i] = precioVenta_[i] = Redondeo::Redondea6(*rango);
        }
        EscribeFilaDetalle(FClave, p->Clave);
        DatosGeneralesProducto->item(FClave, 1)->setData(TagFloat, p->manejaInventarios == 1 ? 1.0 : 0.0);
        EscribeFilaDetalle(FDescripcion, p->producto);
        EscribeFilaDetalle(FExistencia, Fijo(p->Existencia, 2));
        EscribeFilaDetalle(FUnidad, p->Unidad);
        EscribeFilaDetalle(FIVA, Fijo(p->porcentajeImpuesto, 2));
        EscribeFilaDetalle(FIEPS, Texto(p->ieps));
        EscribeFilaDetalle(FPrecioCompra, Fijo(p->pCompra, 2));
        if (!linea) {
            EscribeFilaDetalle(FCantidad, QStringLiteral("1.00"));
            DatosGeneralesProducto->item(FCantidad, 1)->setData(TagFloat, 1.0);
            EscribeFilaDetalle(FDescuento, QStringLiteral("0.00"));
            DatosGeneralesProducto->item(FDescuento, 1)->setData(TagFloat, 0.0);
        }
        precioAbiertoDetalle_ = p->precioAbierto != 0;
        for (int i = 0; i < 5; ++i) {
            QListWidgetItem* it = TablaPrecios->item(i);
            it->setText(QStringLiteral("Precio %1\t").arg(i + 1) + Redondeo::FormatoMoneda(precioVenta_[i]));
            it->setData(TagFloat, precioVenta_[i]);
            it->setData(TagString, Texto(vPrecioVenta_[i]));
            const bool permitido = TieneDerecho(false) || ajustes_.NivelPermitido[i];
            it->setFlags(permitido ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
        }
        const int n = nivel <= 1 ? 1 : std::min(nivel, 5);
        QTableWidgetItem* fila = DatosGeneralesProducto->item(FPrecio, 1);
        fila->setText(Redondeo::FormatoMoneda(precioVenta_[n - 1]));
        fila->setData(TagFloat, precioVenta_[n - 1]);
        fila->setData(TagString, Texto(vPrecioVenta_[n - 1]));
        fila->setData(DataValue, nivel);
        if (precioAbiertoDetalle_ && linea && linea->Precio > 0) {
            fila->setText(Redondeo::FormatoMoneda(linea->Precio));
            fila->setData(TagFloat, linea->Precio);
            fila->setData(TagString, Texto(linea->Precio));
        }
        fotos_ = datos_->Fotos(id);
        if (fotos_.isEmpty())
            fotos_.append(QByteArray());
        MuestraFoto(0);
        PanelFoto->show();
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
    TerminarHiloProgreso();
}

void TPuntoVentaKioskoF::MuestraFoto(int numero) {
    if (numero < 0 || numero >= fotos_.size())
        return;
    fotoActual_ = numero;
    QPixmap imagen;
    if (fotos_[numero].isEmpty() || !imagen.loadFromData(fotos_[numero]))
        imagen = IconoRecurso(QStringLiteral("Producto")).pixmap(96, 96);
    ImagenProducto->setPixmap(imagen);
    const bool conFotos = !(fotos_.size() == 1 && fotos_[0].isEmpty());
    EtiquetaFoto->setText(conFotos ? QStringLiteral("Foto %1/%2").arg(numero + 1).arg(fotos_.size())
                                   : QString());
    Anterior->setVisible(fotos_.size() > 1);
    Siguiente->setVisible(fotos_.size() > 1);
    Anterior->setEnabled(numero > 0);
    Siguiente->setEnabled(numero < fotos_.size() - 1);
}

void TPuntoVentaKioskoF::AnteriorExecute() {
    if (fotoActual_ <= 0)
        return;
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
    MuestraFoto(fotoActual_ - 1);
}

void TPuntoVentaKioskoF::SiguienteExecute() {
    if (fotoActual_ >= fotos_.size() - 1)
        return;
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
    MuestraFoto(fotoActual_ + 1);
}

void TPuntoVentaKioskoF::ImagenProductoClick() {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    TVisorFotosF::Abre(productoDetalle_);
}

bool TPuntoVentaKioskoF::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == ImagenProducto && evento->type() == QEvent::MouseButtonRelease)
        ImagenProductoClick();
    return TFormaBase::eventFilter(objeto, evento);
}

void TPuntoVentaKioskoF::DatosGeneralesProductoItemClick(int fila) {
    if (fila < FPrecio || !(DatosGeneralesProducto->item(fila, 0)->flags() & Qt::ItemIsEnabled))
        return;
    CierraEditores();
    DatosGeneralesProducto->selectRow(fila);
    const QTableWidgetItem* d = DatosGeneralesProducto->item(fila, 1);
    escribiendo_ = true;
    switch (fila) {
    case FPrecio:
        if (precioAbiertoDetalle_) {
            CantidadAbierta->setText(Texto(d->data(TagFloat).toDouble()));
            CantidadAbierta->show();
            CantidadAbierta->setFocus();
        } else {
            TablaPrecios->show();
        }
        break;
    case FCantidad:
        Cantidad->setText(Texto(d->data(TagFloat).toDouble()));
        Cantidad->show();
        Cantidad->setFocus();
        break;
    case FNota:
        NotaProductoDetalle->setText(d->text());
        NotaProductoDetalle->show();
        NotaProductoDetalle->setFocus();
        break;
    case FDescuento:
        Descuento->setText(Texto(d->data(TagFloat).toDouble()));
        Descuento->show();
        Descuento->setFocus();
        break;
    default:
        break;
    }
    escribiendo_ = false;
}

void TPuntoVentaKioskoF::TablaPreciosItemClick(int fila) {
    if (fila < 0 || fila > 4)
        return;
    // The profile's price rights are tested when a level is applied, not only when the list is drawn.
    if (!TieneDerecho(false) && !ajustes_.NivelPermitido[fila])
        return;
    const int n = fila + 1;
    QTableWidgetItem* d = DatosGeneralesProducto->item(FPrecio, 1);
    d->setText(Redondeo::FormatoMoneda(precioVenta_[fila]));
    d->setData(TagFloat, precioVenta_[fila]);
    d->setData(TagString, Texto(vPrecioVenta_[fila]));
    d->setData(DataValue, n);
    CierraEditores();
    if (motor_.CambiaNivel(productoDetalle_, n))
        ReescribeFilaCarrito(productoDetalle_);
    TotalizaVentaActual();
}

void TPuntoVentaKioskoF::CantidadChange() {
    if (escribiendo_ || !Cantidad->isVisible())
        return;
    const auto v = Valor(Cantidad);
    if (!v || *v <= 0) {
        CierraEditores();
        return;
    }
    const TResultadoCambio r = motor_.CambiaCantidad(productoDetalle_, *v);
    if (r == TResultadoCambio::SinExistencias) {
        CierraEditores();
        MuestraMensaje(motor_.Perfil().mensajeSinExistencias);
        return;
    }
    if (r == TResultadoCambio::Cambiado) {
        QTableWidgetItem* d = DatosGeneralesProducto->item(FCantidad, 1);
        d->setText(Fijo(*v, 2));
        d->setData(TagFloat, *v);
        d->setData(TagString, Cantidad->text());
        const TRenglonDetalle* linea = motor_.Detalles().BuscaProducto(productoDetalle_);
        if (linea)
            EscribeFilaDetalle(FPrecio, Fijo(linea->Precio, 2));
        ReescribeFilaCarrito(productoDetalle_);
    }
    TotalizaVentaActual();
    CierraEditores();
}

void TPuntoVentaKioskoF::CantidadAbiertaChange() {
    if (escribiendo_ || !CantidadAbierta->isVisible())
        return;
    const auto v = Valor(CantidadAbierta);
    if (!v || *v <= 0) {
        CierraEditores();
        return;
    }
    if (motor_.CambiaPrecio(productoDetalle_, *v)) {
        QTableWidgetItem* d = DatosGeneralesProducto->item(FPrecio, 1);
        d->setText(Fijo(*v, 2));
        d->setData(TagFloat, *v);
        d->setData(TagString, CantidadAbierta->text());
        ReescribeFilaCarrito(productoDetalle_);
    }
    TotalizaVentaActual();
    CierraEditores();
}

void TPuntoVentaKioskoF::NotaProductoDetalleChange() {
    if (escribiendo_ || !NotaProductoDetalle->isVisible())
        return;
    const QString nota = ReglasPrecio::NotaNormalizada(NotaProductoDetalle->text());
    EscribeFilaDetalle(FNota, nota);
    if (motor_.CambiaNota(productoDetalle_, nota))
        ReescribeFilaCarrito(productoDetalle_);
    CierraEditores();
}

void TPuntoVentaKioskoF::DescuentoChange() {
    if (escribiendo_ || !Descuento->isVisible())
        return;
    const auto v = Valor(Descuento);
    // A discount above 100 % would make the line negative; the right is tested again as it is applied.
    if (!v || *v < 0 || *v > 100 || !(TieneDerecho(false) || ajustes_.AplicaDescuento)) {
        CierraEditores();
        return;
    }
    if (motor_.CambiaDescuento(productoDetalle_, *v)) {
        QTableWidgetItem* d = DatosGeneralesProducto->item(FDescuento, 1);
        d->setText(Fijo(*v, 2));
        d->setData(TagFloat, *v);
        d->setData(TagString, Descuento->text());
        ReescribeFilaCarrito(productoDetalle_);
    }
    TotalizaVentaActual();
    CierraEditores();
}
