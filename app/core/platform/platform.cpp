/*
 * Resolves each platform service to the one in the registry given to setServices, or to a built-in
 * fallback that answers as if the service were missing, and connects the motion preference to
 * motionWatch. Every accessor reads the one file-scope registry pointer, so setServices and
 * releaseServices change what later calls reach. printPdfData and shareFileData write the bytes to
 * a file off the UI thread, then hand its path to the printing or sharing service.
 */
#include "core/platform/platform.h"

#include "core/pdf/pdf_engine_loader.h"
#include "core/platform/shared_files.h"
#include "core/util/failures.h"
#include "core/util/off_thread.h"

#include <QDir>
#include <QFile>
#include <QSizeF>
#include <QTemporaryFile>

namespace platform {
namespace {
// Not owned; null until setServices and again after releaseServices, and while it is null every
// accessor returns its fallback.
ServiceRegistry *g_registry = nullptr;

class UnavailableSecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
    QCoro::Task<void> write(QString, QString) override
    {
        throw failures::StateError(QStringLiteral("No secure key store is available."));
        // Never reached; it keeps the function a coroutine, so the failure comes out through the
        // task.
        co_return;
    }
    QCoro::Task<void> remove(QString) override { co_return; }
};

class UnavailableBiometric final : public BiometricAuthentication {
public:
    QCoro::Task<bool> isAvailable() override { co_return false; }
    QCoro::Task<BiometricResult> authenticate(QString) override { co_return BiometricResult::Unavailable; }
};

class UnavailableFileSelection final : public FileSelection {
public:
    QCoro::Task<QString> saveLocation(QString, QString, QStringList) override { co_return QString(); }
    QCoro::Task<QString> openFile(QString, QStringList) override { co_return QString(); }
};

class UnavailablePdfRendering final : public PdfRendering {
public:
    QCoro::Task<int> pageCount(QString) override { co_return -1; }
    QCoro::Task<QImage> renderPage(QString, int, int) override { co_return QImage(); }
};

class UnavailablePrinting final : public Printing {
public:
    QCoro::Task<bool> printPdf(QString, QString, PageOrientation) override
    {
        throw failures::Exception(QStringLiteral("Printing is not available."));
        co_return false;
    }
};

class UnavailableSharing final : public Sharing {
public:
    QCoro::Task<bool> shareFile(QString, QString, QString) override { co_return false; }
};

class UnavailableUrlLaunching final : public UrlLaunching {
public:
    bool openUrl(QUrl) override { return false; }
};

// The registered service, or the fallback that reports "unavailable".
template <typename Fallback, typename Service> Service &registeredOr(Service *ServiceRegistry::*member)
{
    // One fallback object per template instantiation, built on first use and kept for the process,
    // so a returned reference stays valid.
    static Fallback unavailable;
    // The fallback is used both when no registry is set and when the registry lacks this service.
    if (g_registry && g_registry->*member)
        return *(g_registry->*member);
    return unavailable;
}

QString printFileTemplate()
{
    // QTemporaryFile replaces XXXXXX with a unique part, so concurrent prints do not share a file.
    return QDir::temp().filePath(QStringLiteral("kestova-print-XXXXXX.pdf"));
}

// The orientation of the document's first page as it is shown (a turned page counts turned):
// landscape when it is wider than tall. Blocking.
PageOrientation pageOrientation(const QByteArray &pdf)
{
    const pdf::PdfOpened opened = pdf_engine::engine().open(pdf, QByteArray());
    const QSizeF size = opened.document ? opened.document->pageSize(0) : QSizeF();
    if (opened.state != pdf::PdfOpenState::opened || size.isEmpty())
        throw failures::StateError(QStringLiteral("The document could not be read for printing."));
    // Only a width strictly above the height gives landscape: an 842 by 595 page is landscape, and
    // a square page is portrait.
    return size.width() > size.height() ? PageOrientation::landscape : PageOrientation::portrait;
}
} // namespace

void setServices(ServiceRegistry *registry)
{
    g_registry = registry;
    // Only a registered preference gets a listener; a null registry skips this step but still
    // emits below.
    if (MotionPreference *motion = registry ? registry->motionPreference : nullptr) {
        // Only the registered preference speaks for the application.
        motion->setChangeListener([motion] {
            // The captured preference is compared with the current one, so a listener left on a
            // replaced preference stops emitting.
            if (g_registry && g_registry->motionPreference == motion)
                emit motionWatch().changed();
        });
    }
    // Emitted on every call, so watchers re-read reducedMotion() even when the new registry has no
    // preference.
    emit motionWatch().changed();
}

void releaseServices()
{
    // The listener is cleared before the registry is forgotten; this dereferences the registry,
    // which is why it must still be alive.
    if (g_registry && g_registry->motionPreference)
        g_registry->motionPreference->setChangeListener({});
    // Also emits changed, so watchers see reducedMotion() fall back to false.
    setServices(nullptr);
}

ServiceRegistry *services()
{
    return g_registry;
}

SecureStore &secureStore()
{
    static UnavailableSecureStore unavailable;
    if (g_registry && g_registry->secureStorage)
        return *g_registry->secureStorage;
    return unavailable;
}

BiometricAuthentication &biometric()
{
    static UnavailableBiometric unavailable;
    if (g_registry && g_registry->biometric)
        return *g_registry->biometric;
    return unavailable;
}

FileSelection &fileSelection()
{
    return registeredOr<UnavailableFileSelection>(&ServiceRegistry::fileSelection);
}

PdfRendering &pdfRendering()
{
    return registeredOr<UnavailablePdfRendering>(&ServiceRegistry::pdfRendering);
}

Printing &printing()
{
    return registeredOr<UnavailablePrinting>(&ServiceRegistry::printing);
}

Sharing &sharing()
{
    return registeredOr<UnavailableSharing>(&ServiceRegistry::sharing);
}

UrlLaunching &urlLaunching()
{
    return registeredOr<UnavailableUrlLaunching>(&ServiceRegistry::urlLaunching);
}

bool reducedMotion()
{
    return g_registry && g_registry->motionPreference && g_registry->motionPreference->reducedMotion();
}

MotionWatch &motionWatch()
{
    static MotionWatch watch;
    return watch;
}

QCoro::Task<bool> printPdfData(QByteArray pdf, QString jobName)
{
    // Checked before any work, so an empty document never reaches the engine or the print dialog.
    if (pdf.isEmpty())
        throw failures::StateError(QStringLiteral("There is no document to print."));
    auto reading = [pdf] { return pageOrientation(pdf); };
    // The orientation is read first, so bytes the engine cannot read throw before any temporary
    // file exists.
    const PageOrientation orientation = co_await off_thread::run(std::move(reading));
    QTemporaryFile file(printFileTemplate());
    // A short write or a failed flush counts as failure, so the printer never receives a truncated
    // file.
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        throw failures::FileSystemError(QStringLiteral("The document could not be written for printing."));
    const QString path = file.fileName();
    // Closing releases the handle so that the printing service can open the file; the object
    // itself lives on.
    file.close();
    // The file is removed when this frame ends, after the print job.
    co_return co_await printing().printPdf(path, jobName, orientation);
}

QCoro::Task<SharedFile> shareFileData(QByteArray data, QString fileName, QString mimeType, QString subject)
{
    // A name made only of spaces counts as missing, just as an empty byte array does.
    if (data.isEmpty() || fileName.trimmed().isEmpty())
        throw failures::StateError(QStringLiteral("There is no document to share."));
    auto work = [data, fileName] { return shared_files::write(data, fileName); };
    SharedFile file;
    // A write failure throws here, before the sharing service is asked.
    file.path = co_await off_thread::run(std::move(work));
    // The file stays after the share, where the share targets (or the folder opened in their
    // place) can reach it, or where the user is told it is; the next start removes it once it
    // is a day old.
    file.shared = co_await sharing().shareFile(file.path, mimeType, subject);
    // The path is returned even when nothing was shared, so the caller can show it with
    // unsharedText.
    co_return file;
}

QString unsharedText(const QString &what, const QString &path)
{
    // Native separators make the path read with backslashes on Windows.
    return what + QStringLiteral(" saved to ") + QDir::toNativeSeparators(path);
}

} // namespace platform
