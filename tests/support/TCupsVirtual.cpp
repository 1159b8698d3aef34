/*
 * Runs a private cupsd from configuration written into a temporary folder, gives it one queue and
 * collects the PDF files printed there. The constructor works in steps and returns at the first
 * checked failure with the reason in motivo_, so listo_ becomes true only at its end. Impresos
 * recognises new output by comparing it with vistos_, the names found in the output folder at
 * start. CUPS_SERVER belongs to the whole process, so its earlier value is saved first and put
 * back by the destructor.
 */
#include "TCupsVirtual.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QStandardPaths>
#include <QThread>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const Backend = "/usr/lib/cups/backend/cups-pdf";
const char* const Ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

// write answers -1 on failure, so zero bytes for an empty text still count as success.
bool Escribe(const QString& ruta, const QString& texto) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(texto.toUtf8()) >= 0;
}
} // namespace

TCupsVirtual::TCupsVirtual() : servidorAntes_(qgetenv("CUPS_SERVER")) {
    if (geteuid() != 0) {
        motivo_ = QStringLiteral("the cups-pdf backend needs the tests to run as root");
        return;
    }
    // Given a list of folders, findExecutable searches those and not PATH, which often lacks the
    // sbin folders.
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/sbin"});
    if (cupsd.isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {"/usr/sbin"}).isEmpty() ||
        !QFileInfo::exists(QString::fromLatin1(Backend)) || !QFileInfo::exists(QString::fromLatin1(Ppd))) {
        motivo_ = QStringLiteral("cups or printer-driver-cups-pdf is not installed");
        return;
    }
    if (!dir_.isValid()) {
        motivo_ = QStringLiteral("no temporary folder");
        return;
    }
    // The filters run as lp: they must reach the folder and write their scratch files.
    const QString raiz = dir_.path();
    // QTemporaryDir creates its folder for the owner alone; this opens it to 0755.
    QFile::setPermissions(raiz, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    for (const char* d : {"conf", "spool", "tmp", "cache", "state", "log"})
        QDir(raiz).mkpath(QString::fromLatin1(d));
    // QFile's permission flags have no sticky bit, hence chmod: any user may write in tmp, but not
    // delete the files of others.
    chmod(QFile::encodeName(raiz + "/tmp").constData(), 01777);
    const QString socket = raiz + "/cups.sock";
    // The socket is the only address listened on. In the second text, arg replaces every %1 with
    // the same folder.
    const bool escrito =
        Escribe(
            raiz + "/conf/cupsd.conf",
            QStringLiteral("Listen %1\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                .arg(socket)) &&
        Escribe(raiz + "/conf/cups-files.conf",
                QStringLiteral("ServerRoot %1/conf\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                               "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                               "PageLog %1/log/page_log\nSystemGroup root\nUser lp\nGroup lp\n")
                    .arg(raiz));
    if (!escrito) {
        motivo_ = QStringLiteral("could not write the CUPS configuration");
        return;
    }
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground as a direct child, so state() and terminate() act on the
    // daemon itself.
    cupsd_.start(cupsd, {"-f", "-c", raiz + "/conf/cupsd.conf", "-s", raiz + "/conf/cups-files.conf"});
    if (!cupsd_.waitForStarted(5000)) {
        motivo_ = QStringLiteral("cupsd did not start");
        return;
    }
    // The socket file is the sign that cupsd is ready. The wait ends when it appears, when cupsd
    // exits or after 10 seconds, and the check that follows treats the last two alike.
    const QDeadlineTimer plazo(10000);
    while (!QFileInfo::exists(socket) && cupsd_.state() == QProcess::Running && !plazo.hasExpired())
        cupsd_.waitForFinished(20); // polls the socket while watching that cupsd is still up
    if (!QFileInfo::exists(socket)) {
        motivo_ =
            QStringLiteral("cupsd could not run here: ") + QString::fromLocal8Bit(cupsd_.readAll()).trimmed();
        return;
    }
    // Must come before lpadmin, which inherits this environment and would otherwise add the queue
    // to the machine's own CUPS.
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    if (!Ejecuta(QStringLiteral("lpadmin"),
                 {"-p", Impresora(), "-E", "-v", "cups-pdf:/", "-P", QString::fromLatin1(Ppd)}))
        return;
    QDir(CarpetaSalida()).mkpath(QStringLiteral("."));
    // PDFs from earlier runs are remembered by name so that Impresos passes over them.
    vistos_ = QDir(CarpetaSalida()).entryList({"*.pdf"}, QDir::Files);
    listo_ = true;
}

TCupsVirtual::~TCupsVirtual() {
    // Asks cupsd to end and kills it after 5 seconds, so that it is gone before dir_ removes its
    // files.
    if (cupsd_.state() != QProcess::NotRunning) {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(5000)) {
            cupsd_.kill();
            cupsd_.waitForFinished(2000);
        }
    }
    // qgetenv gives a null array for an unset variable and a merely empty one for a variable set
    // to nothing; testing isNull restores each as it was.
    if (servidorAntes_.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", servidorAntes_);
}

bool TCupsVirtual::Ejecuta(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStandardPaths::findExecutable(programa, {"/usr/sbin", "/usr/bin"}), argumentos);
    // waitForFinished is false both when the program could not start and when it ran past 15
    // seconds.
    if (!p.waitForFinished(15000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        motivo_ = programa + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()).trimmed();
        return false;
    }
    return true;
}

// Where cups-pdf puts a user's files: the "Out" line of its settings, ${HOME} being that user's home.
QString TCupsVirtual::CarpetaSalida() const {
    // The account comes from the effective user id, because the HOME variable can still name
    // another user's folder, as under sudo.
    const passwd* pw = getpwuid(geteuid());
    const QString home = pw ? QFile::decodeName(pw->pw_dir) : QDir::homePath();
    const QString usuario = pw ? QFile::decodeName(pw->pw_name) : QString();
    // Used when the settings cannot be read or have no Out line; with several, the last wins. For
    // root, "Out /var/tmp/${USER}" gives /var/tmp/root.
    QString salida = QStringLiteral("${HOME}/PDF");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly))
        for (const QString& l : QString::fromUtf8(conf.readAll()).split('\n'))
            if (l.startsWith(QLatin1String("Out ")))
                salida = l.mid(4).trimmed();
    return salida.replace(QLatin1String("${HOME}"), home).replace(QLatin1String("${USER}"), usuario);
}

QStringList TCupsVirtual::Impresos(const QString& marca, int cuantos, int ms) {
    QStringList listos;
    const QDeadlineTimer plazo(ms);
    while (true) {
        QFileInfoList nuevos;
        // QDir::Time puts the newest first, so Reversed is what gives the order of writing.
        for (const QFileInfo& f :
             QDir(CarpetaSalida()).entryInfoList({"*.pdf"}, QDir::Files, QDir::Time | QDir::Reversed))
            if (!vistos_.contains(f.fileName()) && f.fileName().contains(marca))
                nuevos << f;
        listos.clear();
        for (const QFileInfo& f : nuevos) {
            // A file still being written fails to load or has no pages, and is tried again on the
            // next pass.
            QPdfDocument pdf;
            if (pdf.load(f.filePath()) == QPdfDocument::Error::None && pdf.pageCount() > 0)
                listos << f.filePath();
        }
        // Tested after a full look at the folder, so even a zero wait looks once. At the deadline
        // fewer than cuantos may be answered, and the caller has to check the size.
        if (listos.size() >= cuantos || plazo.hasExpired())
            break;
        QThread::msleep(50); // polling the queue's folder until the deadline; the jobs take seconds
    }
    QStringList movidos;
    for (const QString& ruta : listos) {
        const QString destino = dir_.filePath(QFileInfo(ruta).fileName());
        // Neither rename nor copy overwrites an existing file.
        QFile::remove(destino);
        // Moving a file out keeps a later call from answering it again; one that can be neither
        // moved nor copied is left out.
        if (QFile::rename(ruta, destino) || QFile::copy(ruta, destino)) {
            QFile::remove(ruta);
            movidos << destino;
        }
    }
    return movidos;
}
