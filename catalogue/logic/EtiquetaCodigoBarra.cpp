/*
 * Turns a code into a barcode image with zint and lays it out with its texts on a one-page PDF.
 * The settings come from the session's INI file and travel as a plain struct, so drawing does not
 * touch the session. A symbology is known by its list name until SimbologiaZint translates it,
 * with 0 standing for "cannot be drawn" throughout. Genera prints the text lines first and gives
 * the symbol the space they leave.
 */
#include "catalogue/logic/EtiquetaCodigoBarra.h"

#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <memory>
#include <utility>
#include <zint.h>

#include "core/rules/Redondeo.h"
#include "core/session/TContextoSesion.h"
#include "tickets/TTicketPDF.h"

namespace {

// One entry of the symbology list. The name is UTF-8 and is also the text kept in the settings, so
// changing it would leave devices that stored the old one without a match.
struct TSimbologia {
    const char* nombre;
    int zint;
};

// The list's names with zint's symbologies; 0 marks one the installed zint does not know.
const TSimbologia simbologias[] = {
    {"Code 11", BARCODE_CODE11},
    {"2 of 5 Standard (Matrix)", BARCODE_C25STANDARD},
    {"2 of 5 Interleaved", BARCODE_C25INTER},
    {"2 of 5 IATA", BARCODE_C25IATA},
    {"2 of 5 Data Logic", BARCODE_C25LOGIC},
    {"2 of 5 Industrial", BARCODE_C25IND},
    {"Code 39", BARCODE_CODE39},
    {"Extended Code 39", BARCODE_EXCODE39},
    {"EAN (European Article Number)", BARCODE_EANX},
    {"EAN + Check Digit", BARCODE_EANX_CHK},
    {"GS1-128", BARCODE_GS1_128},
    {"Codabar", BARCODE_CODABAR},
    {"Code 128", BARCODE_CODE128},
    {"Deutsche Post Leitcode", BARCODE_DPLEIT},
    {"Deutsche Post Identcode", BARCODE_DPIDENT},
    {"Code 16K", BARCODE_CODE16K},
    {"Code 49", BARCODE_CODE49},
    {"Code 93", BARCODE_CODE93},
    {"Flattermarken", BARCODE_FLAT},
    {"GS1 DataBar Omnidirectional", BARCODE_DBAR_OMN},
    {"GS1 DataBar Limited", BARCODE_DBAR_LTD},
    {"GS1 DataBar Expanded", BARCODE_DBAR_EXP},
    {"Telepen Alpha", BARCODE_TELEPEN},
    {"UPC-A", BARCODE_UPCA},
    {"UPC-A + Check Digit", BARCODE_UPCA_CHK},
    {"UPC-E", BARCODE_UPCE},
    {"UPC-E + Check Digit", BARCODE_UPCE_CHK},
    {"USPS (U.S. Postal Service) POSTNET", BARCODE_POSTNET},
    {"MSI Plessey", BARCODE_MSI_PLESSEY},
    {"Facing Identification Mark", BARCODE_FIM},
    {"LOGMARS", BARCODE_LOGMARS},
    {"Pharmacode One-Track", BARCODE_PHARMA},
    {"Pharmazentralnummer", BARCODE_PZN},
    {"Pharmacode Two-Track", BARCODE_PHARMA_TWO},
    {"Brazilian CEPNet Postal Code", BARCODE_CEPNET},
    {"PDF417", BARCODE_PDF417},
    {"Compact PDF417 (Truncated PDF417)", BARCODE_PDF417COMP},
    {"MaxiCode", BARCODE_MAXICODE},
    {"QR Code", BARCODE_QRCODE},
    {"Code 128 (Suppress Code Set C)", BARCODE_CODE128B},
    {"Australia Post Standard Customer", BARCODE_AUSPOST},
    {"Australia Post Reply Paid", BARCODE_AUSREPLY},
    {"Australia Post Routing", BARCODE_AUSROUTE},
    {"Australia Post Redirection", BARCODE_AUSREDIRECT},
    {"ISBN", BARCODE_ISBNX},
    {"Royal Mail 4-State Customer Code", BARCODE_RM4SCC},
    {"Data Matrix (ECC200)", BARCODE_DATAMATRIX},
    {"EAN-14", BARCODE_EAN14},
    {"Vehicle Identification Number", BARCODE_VIN},
    {"Codablock-F", BARCODE_CODABLOCKF},
    {"NVE-18 (SSCC-18)", BARCODE_NVE18},
    {"Japanese Postal Code", BARCODE_JAPANPOST},
    {"Korea Post", BARCODE_KOREAPOST},
    {"GS1 DataBar Stacked", BARCODE_DBAR_STK},
    {"GS1 DataBar Stacked Omnidirectional", BARCODE_DBAR_OMNSTK},
    {"GS1 DataBar Expanded Stacked", BARCODE_DBAR_EXPSTK},
    {"USPS PLANET", BARCODE_PLANET},
    {"MicroPDF417", BARCODE_MICROPDF417},
    {"USPS Intelligent Mail (OneCode)", BARCODE_USPS_IMAIL},
    {"UK Plessey", BARCODE_PLESSEY},
    {"Telepen Numeric", BARCODE_TELEPEN_NUM},
    {"ITF-14", BARCODE_ITF14},
    {"Dutch Post KIX Code", BARCODE_KIX},
    {"Aztec Code", BARCODE_AZTEC},
    {"DAFT Code", BARCODE_DAFT},
    {"DPD Code", BARCODE_DPD},
    {"Micro QR Code", BARCODE_MICROQR},
    {"HIBC (Health Industry Barcode) Code 128", BARCODE_HIBC_128},
    {"HIBC Code 39", BARCODE_HIBC_39},
    {"HIBC Data Matrix", BARCODE_HIBC_DM},
    {"HIBC QR Code", BARCODE_HIBC_QR},
    {"HIBC PDF417", BARCODE_HIBC_PDF},
    {"HIBC MicroPDF417", BARCODE_HIBC_MICPDF},
    {"HIBC Codablock-F", BARCODE_HIBC_BLOCKF},
    {"HIBC Aztec Code", BARCODE_HIBC_AZTEC},
    {"DotCode", BARCODE_DOTCODE},
    {"Han Xin (Chinese Sensible) Code", BARCODE_HANXIN},
    {"Royal Mail 2D Mailmark",
#ifdef BARCODE_MAILMARK_2D
     BARCODE_MAILMARK_2D
#else
     0
#endif
    },
    {"Universal Postal Union S10",
#ifdef BARCODE_UPU_S10
     BARCODE_UPU_S10
#else
     0
#endif
    },
    {"Royal Mail 4-State Mailmark",
#ifdef BARCODE_MAILMARK_4S
     BARCODE_MAILMARK_4S
#else
     BARCODE_MAILMARK
#endif
    },
    {"Aztec Runes", BARCODE_AZRUNE},
    {"Code 32", BARCODE_CODE32},
    {"EAN Composite", BARCODE_EANX_CC},
    {"GS1-128 Composite", BARCODE_GS1_128_CC},
    {"GS1 DataBar Omnidirectional Composite", BARCODE_DBAR_OMN_CC},
    {"GS1 DataBar Limited Composite", BARCODE_DBAR_LTD_CC},
    {"GS1 DataBar Expanded Composite", BARCODE_DBAR_EXP_CC},
    {"UPC-A Composite", BARCODE_UPCA_CC},
    {"UPC-E Composite", BARCODE_UPCE_CC},
    {"GS1 DataBar Stacked Composite", BARCODE_DBAR_STK_CC},
    {"GS1 DataBar Stacked Omnidirectional Composite", BARCODE_DBAR_OMNSTK_CC},
    {"GS1 DataBar Expanded Stacked Composite", BARCODE_DBAR_EXPSTK_CC},
    {"Channel Code", BARCODE_CHANNEL},
    {"Code One", BARCODE_CODEONE},
    {"Grid Matrix", BARCODE_GRIDMATRIX},
    {"UPNQR (Univerzalnega Plačilnega Naloga QR)", BARCODE_UPNQR},
    {"Ultracode", BARCODE_ULTRA},
    {"Rectangular Micro QR Code (rMQR)", BARCODE_RMQR},
    {"IBM BC412 (SEMI T1-95)", BARCODE_BC412},
};

// A setting as the file holds it; a missing or unreadable one takes its default without being written.
double LeeNumero(const QString& clave, double omision) {
    // Used once Lee has checked that there is a session and an INI file. The default read is an
    // empty text, which does not parse, so a missing key and a broken one take the same path.
    TContextoSesion* s = Sesion();
    bool ok = false;
    const double v =
        s->ArchivoINI->ReadString(clave, s->NombreIdentificadorINI, QString()).trimmed().toDouble(&ok);
    return ok ? v : omision;
}

// Only the key's presence is checked, not its content. An unknown symbology name passes through
// here and is caught later, when SimbologiaZint answers 0.
QString LeeTextoSinEscribir(const QString& clave, const QString& omision) {
    TContextoSesion* s = Sesion();
    return s->ArchivoINI->ValueExists(clave, s->NombreIdentificadorINI)
               ? s->ArchivoINI->ReadString(clave, s->NombreIdentificadorINI, omision)
               : omision;
}

} // namespace

TAjustesEtiqueta TAjustesEtiqueta::Lee() {
    TAjustesEtiqueta a;
    TContextoSesion* s = Sesion();
    // Without a session or its file the defaults from the struct's initialisers are returned and
    // nothing is written.
    if (!s || !s->ArchivoINI)
        return a;
    // This one key stands for the whole set: if it is missing, the other label keys are
    // overwritten with their defaults even if some were present.
    if (!s->ArchivoINI->ValueExists(QStringLiteral("TipoCampoCB"), s->NombreIdentificadorINI)) {
        // First use on this device: all eleven keys with their defaults, the dot size among them.
        s->EscribeTexto(QStringLiteral("TipoCampoCB"), a.TipoCampo);
        s->EscribeTexto(QStringLiteral("SimbologiaCB"), a.Simbologia);
        const std::pair<const char*, double> numeros[] = {
            {"BordeCB", a.BordeCB},
            {"EspaciadoCB", a.EspaciadoCB},
            {"EscalaCB", a.EscalaCB},
            {"TamanoPuntoCB", 0},
            {"AlturaCB", a.AlturaCB},
            {"RotacionCB", a.RotacionCB},
            {"AnchuraCB", a.AnchuraCB},
            {"TamanoLetraCB", a.TamanoLetraCB},
            {"PrecioVentaCB", a.PrecioVentaCB},
        };
        // Fifteen significant digits in the "g" form keep whole numbers short and decimals
        // unchanged: 50 is written "50" and 2.5 is written "2.5", which LeeNumero reads back.
        for (const auto& [clave, valor] : numeros)
            s->EscribeTexto(QString::fromLatin1(clave), QString::number(valor, 'g', 15));
        // Saved once, after all the keys are set.
        s->GuardaPreferencias();
        return a;
    }
    // From here on each field is its own default: it still holds the initial value when it is
    // passed in, so a default is stated only in the struct.
    a.TipoCampo = LeeTextoSinEscribir(QStringLiteral("TipoCampoCB"), a.TipoCampo);
    a.Simbologia = LeeTextoSinEscribir(QStringLiteral("SimbologiaCB"), a.Simbologia);
    a.BordeCB = LeeNumero(QStringLiteral("BordeCB"), a.BordeCB);
    a.EspaciadoCB = LeeNumero(QStringLiteral("EspaciadoCB"), a.EspaciadoCB);
    a.EscalaCB = LeeNumero(QStringLiteral("EscalaCB"), a.EscalaCB);
    a.AlturaCB = LeeNumero(QStringLiteral("AlturaCB"), a.AlturaCB);
    a.RotacionCB = LeeNumero(QStringLiteral("RotacionCB"), a.RotacionCB);
    a.AnchuraCB = LeeNumero(QStringLiteral("AnchuraCB"), a.AnchuraCB);
    a.TamanoLetraCB = LeeNumero(QStringLiteral("TamanoLetraCB"), a.TamanoLetraCB);
    a.PrecioVentaCB = LeeNumero(QStringLiteral("PrecioVentaCB"), a.PrecioVentaCB);
    return a;
}

// Needs an open session, unlike Lee, which manages without one. The file is saved at each call, so
// a changed setting is kept at once.
void TAjustesEtiqueta::EscribeNumero(const QString& clave, double valor) {
    Sesion()->EscribeTexto(clave, QString::number(valor, 'g', 15));
    Sesion()->GuardaPreferencias();
}

// The list is built on the first call and then shared. Its order is that of the table, so a
// position in one is a position in the other.
const QStringList& EtiquetaCodigoBarra::Simbologias() {
    static const QStringList nombres = [] {
        QStringList r;
        for (const TSimbologia& s : simbologias)
            r.append(QString::fromUtf8(s.nombre));
        return r;
    }();
    return nombres;
}

// The name must match exactly, capitals included: "QR Code" is found and "qr code" gives 0. A 0 in
// the table means the zint headers lacked the symbology at build time, while ZBarcode_ValidID asks
// the library that is actually loaded, which may be a different release.
int EtiquetaCodigoBarra::SimbologiaZint(const QString& nombre) {
    for (const TSimbologia& s : simbologias)
        if (QString::fromUtf8(s.nombre) == nombre)
            return s.zint != 0 && ZBarcode_ValidID(s.zint) ? s.zint : 0;
    return 0;
}

// Goes through SimbologiaZint for each name, so it reports symbologies missing at build time and
// at run time alike.
QStringList EtiquetaCodigoBarra::SimbologiasFaltantes() {
    QStringList r;
    for (const QString& n : Simbologias())
        if (SimbologiaZint(n) == 0)
            r.append(n);
    return r;
}

QImage EtiquetaCodigoBarra::Simbolo(const QString& texto, const TAjustesEtiqueta& a) {
    const int id = SimbologiaZint(a.Simbologia);
    if (id == 0 || texto.isEmpty())
        return {};
    // The symbol owns its bitmap, and the deleter frees both on every way out of the function.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> s(ZBarcode_Create(), &ZBarcode_Delete);
    if (!s)
        return {};
    s->symbology = id;
    s->input_mode = UNICODE_MODE;
    // The casts cut decimals off, so a border of 8.9 becomes 8. One spacing setting serves for
    // both the sides and the top and bottom.
    s->border_width = static_cast<int>(a.BordeCB);
    s->whitespace_width = static_cast<int>(a.EspaciadoCB);
    s->whitespace_height = static_cast<int>(a.EspaciadoCB);
    // A scale of zero or less is replaced by 1 before it reaches zint.
    s->scale = a.EscalaCB > 0 ? static_cast<float>(a.EscalaCB) : 1.0f;
    s->height = static_cast<float>(a.AlturaCB);
    // No readable text under the bars, because Genera prints the code as its first line.
    s->show_hrt = 0;
    // UNICODE_MODE expects UTF-8. The length passed below is in bytes, not characters: "Ñ1" is 3
    // long.
    const QByteArray utf8 = texto.toUtf8();
    const int r =
        ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                   utf8.size(), static_cast<int>(a.RotacionCB));
    // zint's codes below ZINT_ERROR are warnings and still leave a usable symbol, so only errors
    // are turned away.
    if (r >= ZINT_ERROR || !s->bitmap || s->bitmap_width <= 0 || s->bitmap_height <= 0)
        return {};
    // This image only borrows zint's buffer, which is gone when the function returns; the
    // conversion below makes the copy that outlives it. The line length has to be given because
    // zint packs its rows while QImage would expect them padded to 4 bytes: 25 pixels take 75
    // bytes, not 76.
    const QImage rgb(s->bitmap, s->bitmap_width, s->bitmap_height, s->bitmap_width * 3,
                     QImage::Format_RGB888);
    // One bit per pixel: the PDF keeps it lossless, so the symbol still scans once printed.
    return rgb.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
}

bool EtiquetaCodigoBarra::Genera(const QString& ruta, const TTextosEtiqueta& t, const TAjustesEtiqueta& a) {
    // Millimetres to points, at 72 points to an inch of 25.4 mm: the default 58 x 50 label becomes
    // about 164.4 x 141.7. A size of zero or less is refused before any writer is created.
    const double ancho = a.AnchuraCB * 72 / 25.4;
    const double alto = a.AlturaCB * 72 / 25.4;
    if (ancho <= 0 || alto <= 0)
        return false;
    QPdfWriter pdf(ruta);
    pdf.setResolution(72); // one unit is one point
    const QString titulo = QStringLiteral("Imprime Etiqueta ") + t.Codigo;
    const QString autor = QStringLiteral("Quorvandel®");
    pdf.setTitle(titulo);
    pdf.setCreator(autor);
    pdf.setDocumentXmpMetadata(TTicketPDF::Metadatos(titulo, autor, autor)); // the subject and author
    // ExactMatch keeps the label's own size; Qt's default matching may swap it for a standard page
    // of nearly the same size. Size and margins are set before the painter begins, so they apply
    // to the first and only page.
    pdf.setPageSize(QPageSize(QSizeF(ancho, alto), QPageSize::Point, QString(), QPageSize::ExactMatch));
    pdf.setPageOrientation(QPageLayout::Portrait);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    QFont f(QStringLiteral("Lato"));
    // Qt needs a point size above zero, so a setting of 0 or less falls back to 1.
    f.setPointSizeF(a.TamanoLetraCB > 0 ? a.TamanoLetraCB : 1);
    f.setWeight(QFont::Normal);
    p.setFont(f);
    p.setPen(Qt::black);
    // The running top edge of the next item, in points from the top of the page.
    double y = 5;
    const QStringList lineas{t.Codigo, t.Descripcion, Redondeo::FormatoMoneda(t.Precio)};
    const int alineacion = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    for (const QString& linea : lineas) {
        const double h = p.boundingRect(QRectF(0, 0, ancho, 500), alineacion, linea).height();
        p.drawText(QRectF(1, y, ancho, h), alineacion, linea);
        y += h + 1;
    }
    const QImage simbolo = Simbolo(t.Codigo, a);
    if (!simbolo.isNull()) {
        // Not stretched: the symbol keeps its proportions, centred in what is left of the page.
        const QRectF caja(1, y, ancho - 1, alto - y);
        // Long texts can use up the page, and then there is no box to scale into.
        if (caja.width() > 0 && caja.height() > 0) {
            // In a box of 163 x 109 a square symbol becomes 109 x 109 and starts 27 points in from
            // the box's left edge.
            const QSizeF tam = QSizeF(simbolo.size()).scaled(caja.size(), Qt::KeepAspectRatio);
            const QRectF destino(caja.x() + (caja.width() - tam.width()) / 2,
                                 caja.y() + (caja.height() - tam.height()) / 2, tam.width(), tam.height());
            p.drawImage(destino, simbolo);
        }
    }
    // end() stands first so that the PDF is finished even when there is no symbol; with the
    // operands swapped, a null image would skip it.
    return p.end() && !simbolo.isNull();
}
