#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A CUPS server of the test's own, with one queue that writes what it prints as PDF files (Debian's
// cups-pdf backend), so a test can print as the program does and read the pages back. The server runs
// from a temporary folder on its own socket, which CUPS_SERVER points this process at; the machine's
// CUPS, if any, is neither used nor touched. It needs root (the backend runs as root) and the packages
// cups and printer-driver-cups-pdf; where it cannot start, Listo() is false and Motivo() says why.
class TCupsVirtual {
public:
    TCupsVirtual();
    ~TCupsVirtual();

    bool Listo() const { return listo_; }
    QString Motivo() const { return motivo_; }
    static QString Impresora() { return QStringLiteral("VelantroPDF"); }

    // The PDF files the queue wrote for jobs whose name holds `marca` (cups-pdf names its files after the
    // job, so another run on the machine writing to the same folder is not mistaken for this one), waiting
    // up to `ms` for `cuantos` of them to be complete (each readable as a PDF). They are moved into the
    // test's folder and their paths answered in the order they were written.
    QStringList Impresos(const QString& marca, int cuantos, int ms = 30000);

private:
    bool Ejecuta(const QString& programa, const QStringList& argumentos);
    QString CarpetaSalida() const;

    QTemporaryDir dir_;
    QProcess cupsd_;
    QStringList vistos_;
    QByteArray servidorAntes_;
    bool listo_ = false;
    QString motivo_;
};
