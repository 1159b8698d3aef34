#pragma once
#include <QDir>
#include <QPrinter>
#include <QStringList>
#include <QVector>

#include "tickets/TImpresoras.h"
#include "ui/TImpresorasSistema.h"

// A file printer for tests: printers by name that print through the same drawing as the platform's
// (TImpresorasSistema::ImprimeEn), each job into a PDF file of its own in a folder, and remember what
// they were asked. A printer named "Descompuesta" fails every job. Installed while it lives.
class TImpresorasArchivo : public IImpresoras {
public:
    struct Trabajo {
        QString Impresora;
        int Copias = 0;
        QString Nombre;
        QString Salida; // the printed PDF
    };

    TImpresorasArchivo(const QString& carpeta, const QStringList& nombres)
        : carpeta_(carpeta), nombres_(nombres), antes_(Impresoras::Instala(this)) {}
    ~TImpresorasArchivo() override { Impresoras::Instala(antes_); }

    QStringList Nombres() const override { return nombres_; }
    QString Predeterminada() const override { return nombres_.value(0); }
    QString ImprimePDF(const QString& ruta, const QString& impresora, int copias,
                       const QString& nombre) override {
        Trabajo t{impresora, copias, nombre,
                  QDir(carpeta_).filePath(QStringLiteral("trabajo-%1.pdf").arg(trabajos.size() + 1))};
        trabajos.append(t);
        if (impresora == QLatin1String("Descompuesta"))
            return QStringLiteral("La impresora Descompuesta no responde");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(t.Salida);
        return TImpresorasSistema::ImprimeEn(printer, ruta, copias, nombre);
    }

    QVector<Trabajo> trabajos;

private:
    QString carpeta_;
    QStringList nombres_;
    IImpresoras* antes_;
};
