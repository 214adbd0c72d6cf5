#pragma once

#include "core/platform/services.h"

#include <QObject>

// The application's access to the services the host registered. A service the host did not
// register is replaced by one that reports "unavailable", so every fallback path runs.
namespace platform {

void setServices(ServiceRegistry *registry);
// Stops listening to the registered services and forgets them; the registry must still be alive
// (the library stops, the test environment ends). After it, no service calls into the library.
void releaseServices();
ServiceRegistry *services();

SecureStore &secureStore();
// The registered biometric prompt, or one that answers "unavailable" to every request.
BiometricAuthentication &biometric();
// Open and save dialogs; without a registered service every question answers "" (nothing chosen).
FileSelection &fileSelection();
// PDF pages; without a registered service no file can be read (-1 pages, null images).
PdfRendering &pdfRendering();
// Printing; without a registered service every print fails ("Printing is not available.").
Printing &printing();
// Sharing a file; without a registered service nothing is shared (false).
Sharing &sharing();
// Opening addresses and files; without a registered service nothing opens (false).
UrlLaunching &urlLaunching();

// Whether the system asks for reduced motion; without a registered service it does not.
bool reducedMotion();

// Tells when reducedMotion() may have changed: the system's setting changed, or other services
// were registered. Emitted on the UI thread.
class MotionWatch : public QObject {
    Q_OBJECT
signals:
    void changed();
};
MotionWatch &motionWatch();

// Prints finished PDF bytes under the job name: the bytes go to a temporary file that lives
// until the print job has ended. The print dialog starts on the orientation of the document's
// first page, read from the bytes themselves (by the PDF engine, off the UI thread), so a
// landscape document is never printed onto portrait sheets. True when printed, false when the
// user cancelled; throws when it could not print (no bytes, bytes the engine cannot read as a
// PDF, the file not written, or the printing service's failure, whose display text is
// "Exception: " and its reason).
QCoro::Task<bool> printPdfData(QByteArray pdf, QString jobName);

// A file handed to the platform's sharing: where it lies, and whether a share target (or the
// folder opened in its place) took it.
struct SharedFile {
    QString path;
    bool shared = false;
};

// Shares finished bytes as a file named fileName (its name as the share targets see it, cleaned
// by file_names::safe): the bytes go to a folder of their own under shared_files::root(), which
// keeps them until the next start removes them once they are a day old. The file stays there
// whether or not it was shared; when nothing took it (no sharing service, or no program could
// open its folder) the caller tells the user where it lies (unsharedText). Throws
// failures::StateError when there are no bytes or no name, and file_write::WriteFailure when
// the file cannot be written.
QCoro::Task<SharedFile> shareFileData(QByteArray data, QString fileName, QString mimeType, QString subject);
// What the user is told of a shared file that nothing took: "<what> saved to <path>" ("PDF saved
// to /home/thandi/.cache/Kestova/shared/20261216-101500-1/Firm_Clients.pdf").
QString unsharedText(const QString &what, const QString &path);

} // namespace platform
