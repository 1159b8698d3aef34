// The customer editor's checks, in the order they are reported.
#include <QtTest>

#include "catalogue/TClientesEditaF.h"
#include "catalogue/ValidaCliente.h"

// The data rows say what to change in a valid customer and which message to expect; an empty
// message means the customer passes.
class TstValidaCliente : public QObject {
    Q_OBJECT
private slots:
    void checks_data();
    void checks();
};

using F = TClientesEditaF;
using Cambios = QMap<int, QString>;

// Rows with one change test one check. Rows with two faults fix the order of the reports: name
// before RFC, RFC before postal code, CFDI use before tax regime.
void TstValidaCliente::checks_data() {
    QTest::addColumn<Cambios>("cambios");
    QTest::addColumn<QString>("mensaje");
    const QString rfc = QStringLiteral("La longitud del RFC debe ser de 12 ó 13 posiciones");
    const QString cp = QStringLiteral("La longitud del Código Postal debe ser de 5 posiciones");
    QTest::newRow("válido") << Cambios{} << QString();
    // A single blank counts as no name at all.
    QTest::newRow("sin nombre") << Cambios{{F::FilaNombre, " "}} << "No especificó el Nombre del Cliente";
    QTest::newRow("nombre antes que RFC")
        << Cambios{{F::FilaNombre, ""}, {F::FilaRFC, "X"}} << "No especificó el Nombre del Cliente";
    QTest::newRow("sin razón social")
        << Cambios{{F::FilaRazonSocial, ""}} << "No especificó la Razón Social del Cliente";
    QTest::newRow("sin RFC") << Cambios{{F::FilaRFC, ""}} << "No especificó el RFC del Cliente";
    QTest::newRow("RFC 11") << Cambios{{F::FilaRFC, "ABC01010112"}} << rfc;
    QTest::newRow("RFC 12") << Cambios{{F::FilaRFC, "ABC010101123"}} << QString();
    QTest::newRow("RFC 13") << Cambios{{F::FilaRFC, "ABCD010101123"}} << QString();
    QTest::newRow("RFC 14") << Cambios{{F::FilaRFC, "ABCDE010101123"}} << rfc;
    // 15 characters as given but 13 without the outer blanks, so the length is taken after
    // trimming.
    QTest::newRow("RFC 13 con blancos") << Cambios{{F::FilaRFC, " ABCD010101123 "}} << QString();
    QTest::newRow("RFC antes que CP") << Cambios{{F::FilaRFC, "X"}, {F::FilaCP, ""}} << rfc;
    QTest::newRow("sin CP") << Cambios{{F::FilaCP, ""}} << "No especificó el Código Postal del Cliente";
    QTest::newRow("CP 4") << Cambios{{F::FilaCP, "8000"}} << cp;
    QTest::newRow("CP 6") << Cambios{{F::FilaCP, "800000"}} << cp;
    // Five zeros pass: the check is on the length, not on whether such a code exists.
    QTest::newRow("CP 00000") << Cambios{{F::FilaCP, "00000"}} << QString();
    QTest::newRow("sin uso de CFDI") << Cambios{{F::FilaUsoCFDI, ""}}
                                     << "No especificó el Uso del CFDI del Cliente";
    QTest::newRow("sin régimen") << Cambios{{F::FilaRegimen, ""}}
                                 << "No especificó el Régimen Fiscal del Cliente";
    QTest::newRow("uso antes que régimen")
        << Cambios{{F::FilaUsoCFDI, ""}, {F::FilaRegimen, ""}} << "No especificó el Uso del CFDI del Cliente";
}

void TstValidaCliente::checks() {
    QFETCH(Cambios, cambios);
    QFETCH(QString, mensaje);
    QStringList filas;
    // The bound is inclusive, which gives FilaRetencionIVA + 1 empty texts, enough for each index
    // written below; assigning past the end of a QStringList is an error.
    for (int i = 0; i <= F::FilaRetencionIVA; ++i)
        filas << QString();
    // These six fields make a customer that passes, so a message can come only from the row's own
    // changes.
    filas[F::FilaNombre] = "ANA";
    filas[F::FilaRazonSocial] = "ANA";
    filas[F::FilaRFC] = "XAXX010101000";
    filas[F::FilaCP] = "80000";
    filas[F::FilaUsoCFDI] = "Sin efectos fiscales";
    filas[F::FilaRegimen] = "Sin obligaciones fiscales";
    // Applied last, so that a change replaces the valid value.
    for (auto it = cambios.cbegin(); it != cambios.cend(); ++it)
        filas[it.key()] = it.value();
    QCOMPARE(ValidaCliente(filas), mensaje);
}

QTEST_MAIN(TstValidaCliente)
#include "tst_validacliente.moc"
